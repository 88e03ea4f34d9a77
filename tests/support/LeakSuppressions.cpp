// Fontconfig keeps its configuration, read once by Pango's font loading, until the process
// ends; the leak checker would report it after every test that draws text.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
