#pragma once
// The first battle's lesson: a hand over a hero slot, then over a cell once the slot is chosen,
// gone for good after the first placement (remembered in "game_help").
#include <vector>

#include "platform/core/behaviour.h"

namespace lw {

class HelpController : public Behaviour {
public:
    LW_CLONEABLE(HelpController)

    Handle<Object> pref_help;                 // template
    std::vector<Handle<Object>> trans_help;   // the slot to tap, then the cell to tap
    static inline Handle<HelpController> ins;
    int index_help = 0;
    bool isHelped = false;
    Handle<Object> helpPool;

    void start() override;

    static bool checkHelp();
    void Help();
    void nextHelp();
    void doneHelp();
};

}  // namespace lw
