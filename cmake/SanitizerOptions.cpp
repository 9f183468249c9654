// The sanitizer runtime's defaults for every program of the sanitized build
// (linked in by game_program). The runtime tracks the dynamic thread-local
// blocks of loaded libraries (the drivers) for its leak check. clang 14's
// runtime, with this glibc, read a bogus range for such a block (a start
// of 0x7e4d, a size of 100 GB), depending only on where the heap had put
// it, and the leak checker crashed at exit scanning it ("Tracer caught
// signal 11"). Our code keeps nothing in those blocks: they go untracked.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
