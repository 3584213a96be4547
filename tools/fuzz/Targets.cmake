# The fuzz targets, read by their own build (CMakeLists.txt here) and by the program's, which runs them
# (replays of the corpus; with clang there, bounded runs). <target>_options: the libFuzzer options of a run.
set(TAVRINO_FUZZ_TARGETS filter_fuzz ini_fuzz xlsreader_fuzz xlstemplate_fuzz report_template_fuzz dump_reader_fuzz)
set(filter_fuzz_options -max_len=4096)
set(dump_reader_fuzz_options -max_len=2048)
