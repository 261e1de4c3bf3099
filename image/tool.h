#pragma once

#include <cstdio>
#include <cstdlib>
#include <exception>

// Runs the body of a host tool's main(), and turns an exception into one line of error.
template <typename Body>
int run_tool(Body body) {
  try {
    body();
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "error: %s\n", error.what());
    return EXIT_FAILURE;
  }
}
