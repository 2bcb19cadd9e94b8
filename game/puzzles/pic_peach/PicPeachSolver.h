#pragma once
// Finds slides that bring a sliding picture home, for the walkthrough: it reads where the pieces
// stand and answers the cells to tap, in order. Not the shortest answer, a sure one: the top two
// rows are filled piece by piece, then the last two column by column, each step a small search that
// keeps the pieces already home where they are.
#include <array>
#include <optional>
#include <vector>

class PicPeachPuzzle;

namespace PicPeachSolver {

constexpr int kRows = 4;
constexpr int kColumns = 5;
constexpr int kPlaces = kRows * kColumns;

// A place of the grid: {row, column}.
using Place = std::array<int, 2>;

// `showing[x * 5 + y]` is the home place (same numbering) of the piece at (x, y); the hole is the
// piece whose home is `holeHome`, which must be a corner. The taps bring every piece home; none when
// the arrangement cannot be solved or is no arrangement of the 20 places.
std::optional<std::vector<Place>> Solve(const std::array<int, kPlaces>& showing, int holeHome);

// The same for a puzzle in the scene, read from its cells.
std::optional<std::vector<Place>> Solve(const PicPeachPuzzle& puzzle);

}  // namespace PicPeachSolver
