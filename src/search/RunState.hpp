// The state of one search run that the run and the walk share: what kind of catalog
// it produces, its totals, the directory block still waiting for its totals line, and
// the prepared exclusion text. Reset by prepareRun; alive until the next run.
#pragma once

#include "search/CatalogLines.hpp"
#include "search/FoundFile.hpp"

#include <string>

namespace search {

enum class Sorting { Off, On };
enum class ExclusionStatus { NotPrepared, Ready, Failed };

struct RunState {
    RunKind kind = RunKind::Files;
    Sorting sorting = Sorting::On;
    ListEvery listEvery = ListEvery::Off;
    RunTotals totals;
    DirTotal dirTotal;
    // A directory's block is open in the catalog and its totals (files run) or its
    // directory line (directories run) are still to be written.
    bool blockPending = false;
    // The pending directory line of a directories run, kept here while pages may be
    // browsed before it is completed.
    LineBuffer pendingDirectoryLine{};
    ExclusionStatus exclusion = ExclusionStatus::NotPrepared;
    std::string exclusionText; // upper case; empty excludes nothing
};

extern RunState TheRun;

} // namespace search
