#!/bin/sh
# Runs a test executable. Its list of tests goes out without the printed
# parameter values: CMake before 3.20 reads the list as a CMake list, where an
# unpaired bracket in a value (an IPv6 URL) swallows every case after it.
case " $* " in
*" --gtest_list_tests "*)
    list=$("$@") || exit
    printf '%s\n' "$list" | sed 's/ *#.*//'
    ;;
*) exec "$@" ;;
esac
