#include "command/HelpController.h"

#include "foundation/SaveKeys.h"
#include "foundation/SmartPool.h"

namespace lw {

namespace {

// The hint places are controls of the canvas (a slot, a spot over a cell): the marker rides on
// the place itself, so it stays on it however the canvas is laid out for the screen.
void putAt(Object& marker, Object& place) {
    marker.set_parent(&place, false);
    marker.set_local_position({0, 0, 0});
}
}  // namespace

void HelpController::start() {
    ins = this;
    index_help = 0;
    isHelped = checkHelp();
}

bool HelpController::checkHelp() { return save::get_int("game_help") != 1; }

void HelpController::Help() {
    if (!isHelped || !checkHelp() || index_help >= static_cast<int>(trans_help.size())) return;
    Object* at = trans_help[static_cast<size_t>(index_help)].get();
    if (!at || !pref_help) return;
    Object* marker = SmartPool::Spawn(pref_help.get(), at->position(), 0);
    if (!marker) return;
    putAt(*marker, *at);
    helpPool = marker;
    ++index_help;
}

void HelpController::nextHelp() {
    Object* marker = helpPool.get();
    if (!isHelped || !checkHelp() || !marker) return;
    if (index_help >= static_cast<int>(trans_help.size())) return;
    if (Object* at = trans_help[static_cast<size_t>(index_help)].get()) putAt(*marker, *at);
    ++index_help;
}

void HelpController::doneHelp() {
    if (!isHelped || !checkHelp()) return;
    isHelped = false;
    if (Object* marker = helpPool.get()) marker->set_active(false);
    save::set_int("game_help", 1);
}

}  // namespace lw
