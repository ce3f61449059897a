# Writes the man page of tapjump from its --help. Run by the install step:
#   cmake -DBINARY=path/to/tapjump -DOUTPUT=path/to/tapjump.6 -DVERSION=x.y.z -P man_page.cmake
execute_process(COMMAND "${BINARY}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${BINARY} --help failed (${status})")
endif()
# roff: a backslash is written \e, and a line may not begin with a dot or a quote.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(CONCAT page
  ".TH TAPJUMP 6 \"\" \"tapjump ${VERSION}\" \"Games\"\n"
  ".SH NAME\n"
  "tapjump \\- tap to jump, flip and reach the finish line\n"
  ".SH SYNOPSIS\n"
  ".B tapjump\n"
  "[\\fIOPTIONS\\fR]\n"
  ".SH DESCRIPTION\n"
  "A small 3D jumping game for the desktop, and a headless runner for scripted play.\n"
  "What follows is the output of \\fBtapjump \\-\\-help\\fR.\n"
  ".PP\n"
  ".nf\n"
  "${help}"
  ".fi\n"
  ".SH FILES\n"
  ".TP\n"
  ".I ~/.local/share/tapjump/tapjump/progress.sav\n"
  "the saved progress, unless \\-\\-save\\-dir or \\fBTAPJUMP_SAVE_DIR\\fR points elsewhere\n"
  ".TP\n"
  ".I PREFIX/share/tapjump\n"
  "the game's assets, found beside the binary's own prefix\n")
file(WRITE "${OUTPUT}" "${page}")
message(STATUS "Installing: ${OUTPUT}")
