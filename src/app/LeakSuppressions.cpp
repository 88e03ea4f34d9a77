// Fontconfig keeps its configuration, read once by Pango's font loading, until the process ends;
// in a build with the leak checker the program would otherwise end with a report and a failure.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
