#pragma once
// While our layouts are built, a few functions of the text libraries
// (HarfBuzz's, fontconfig's, FriBidi's) have definitions of ours standing in
// front of the libraries' own; each hands on to the library's, found once by
// name among the definitions after ours.

#include <dlfcn.h>

namespace qirt::engine {

template <class F>
F next_definition(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace qirt::engine
