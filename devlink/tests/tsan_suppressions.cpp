// ThreadSanitizer reads these when the test binary starts. umockdev's testbed and glib tear down
// their worker thread's mutexes without the ordering TSan can see (glib is not instrumented), and
// libudev fills its process-wide hash seed with getrandom from whichever of libusb's threads asks
// first; only races inside those libraries are set aside, never ones in the library under test.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libglib-2.0.so.0\n"
         "race:libumockdev.so.0\n"
         "race:libudev.so.1\n"
         "mutex:libglib-2.0.so.0\n";
}
