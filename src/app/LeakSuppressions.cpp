// Fontconfig keeps its configuration, read once by Pango's font loading, until the process ends;
// in a build with the leak checker the program would otherwise end with a report and a failure.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// The list of suppressions used would end every run's standard error, which tests read as the
// user's; a leak that is not suppressed is still reported.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
