#pragma once
// <coroutine> where the C++ library has it. Emscripten 3.1.6's libc++ keeps the same machinery
// under std::experimental, and its compiler looks for it there, so the web build names the few
// pieces the routines use in std.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
