// Emscripten's compiler always declares the GNU extensions of its C library,
// among them a function pow10 that would make the library's own table of
// that name ambiguous. The C library's math header is read here once, with
// that function under another name; its include guard keeps it so.
#pragma once

#define pow10 c_library_pow10
#include <math.h>
#undef pow10
