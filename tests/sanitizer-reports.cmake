# Holds the pattern that fails a test on a sanitizer's report (PATTERN, from tests/CMakeLists.txt)
# to reports as the sanitizers print them and to texts that only mention one. Prints no sample,
# so that its own output never matches.
set(reports
  "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010 at pc 0x55d0 bp 0x7ffd sp 0x7ffd"
  "==4242==ERROR: LeakSanitizer: detected memory leaks"
  "/src/platform/Error.h:16:7: runtime error: member access within address 0x6030 which does not point to an object of type 'Error'"
  "Presentation.cpp:120:31: runtime error: signed integer overflow: 2147483647 + 1 cannot be represented in type 'int'"
  "==4242==WARNING: MemorySanitizer: use-of-uninitialized-value"
  "WARNING: ThreadSanitizer: data race (pid=4242)"
  "WARNING: ThreadSanitizer: lock-order-inversion (potential deadlock) (pid=4242)"
  "[ RUN      ] Some.Test\nline before\n==77==ERROR: AddressSanitizer: SEGV on unknown address\nline after")
set(mentions
  "The run ended with a runtime error: see the log"
  "runtime error: a test that names the words"
  "ERROR: AddressSanitizer: quoted without its process"
  "a test about a ThreadSanitizer: WARNING: ThreadSanitizer: named"
  "SUMMARY: nothing found by any sanitizer"
  "Could not open the archive /tmp/a:1:2: Too many open files")
set(failures 0)
foreach(text IN LISTS reports)
  string(REPLACE "\\n" "\n" text "${text}")
  if(NOT text MATCHES "${PATTERN}")
    math(EXPR failures "${failures} + 1")
    message(STATUS "a report the pattern does not catch")
  endif()
endforeach()
foreach(text IN LISTS mentions)
  if(text MATCHES "${PATTERN}")
    math(EXPR failures "${failures} + 1")
    message(STATUS "a mere mention the pattern catches")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} texts judged wrongly")
endif()
