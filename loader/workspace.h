#pragma once

#include <stdint.h>

#include "include/workspace_layout.h"
#include "loader/loader_state.h"

// Sets every cell to one half, and records the base in the loader state.
inline void workspace_init(Cell* workspace, uint32_t lc, uint32_t lp) {
  loader_state.workspace = workspace;
  Cell* const end = workspace + workspace_cell_count(lc, lp);
  for (Cell* cell = workspace; cell != end; ++cell) *cell = probability_total / 2;
}
