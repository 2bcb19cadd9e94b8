#include "game/puzzles/pic_peach/PicPeachSolver.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "engine/script.h"
#include "game/puzzles/pic_peach/PicPeach.h"
#include "game/puzzles/pic_peach/PicPeachPuzzle.h"

namespace PicPeachSolver {

namespace {

int Index(int x, int y) {
    return x * kColumns + y;
}

// One step: bring the pieces of `group` home (and the hole too, for the last step), moving only the
// hole through places that are not `locked`. Breadth-first over where the group's pieces and the
// hole stand; the other pieces are all alike to it. Appends the places the hole moves into (the
// cells to tap) and plays them on `board`.
bool Step(std::array<int, kPlaces>& board, const std::vector<int>& group, bool holeHome, int holeHomeIndex,
          const std::array<bool, kPlaces>& locked, std::vector<int>& taps) {
    const size_t n = group.size();
    // Entities 0..n-1: the group's pieces, n: the hole.
    std::vector<int> start(n + 1);
    for (size_t i = 0; i <= n; ++i) {
        const int piece = i < n ? group[i] : holeHomeIndex;
        start[i] = static_cast<int>(std::find(board.begin(), board.end(), piece) - board.begin());
    }
    auto encode = [&](const std::vector<int>& s) {
        int code = 0;
        for (int p : s) code = code * kPlaces + p;
        return code;
    };
    auto done = [&](const std::vector<int>& s) {
        for (size_t i = 0; i < n; ++i)
            if (s[i] != group[i]) return false;
        return !holeHome || s[n] == holeHomeIndex;
    };
    std::map<int, std::pair<int, int>> cameFrom;  // state -> (previous state, place tapped)
    std::deque<std::vector<int>> open{start};
    cameFrom[encode(start)] = {-1, -1};
    std::vector<int> goal;
    while (!open.empty()) {
        std::vector<int> s = open.front();
        open.pop_front();
        if (done(s)) {
            goal = s;
            break;
        }
        const int hx = s[n] / kColumns, hy = s[n] % kColumns;
        const int around[4][2] = {{hx, hy + 1}, {hx, hy - 1}, {hx - 1, hy}, {hx + 1, hy}};
        for (const auto& a : around) {
            if (a[0] < 0 || a[0] >= kRows || a[1] < 0 || a[1] >= kColumns) continue;
            const int to = Index(a[0], a[1]);
            if (locked[static_cast<size_t>(to)]) continue;
            std::vector<int> next = s;
            for (size_t i = 0; i < n; ++i)
                if (next[i] == to) next[i] = s[n];
            next[n] = to;
            const int code = encode(next);
            if (cameFrom.count(code)) continue;
            cameFrom[code] = {encode(s), to};
            open.push_back(std::move(next));
        }
    }
    if (goal.empty()) return false;
    std::vector<int> path;
    for (int code = encode(goal); cameFrom.at(code).first >= 0; code = cameFrom.at(code).first)
        path.push_back(cameFrom.at(code).second);
    std::reverse(path.begin(), path.end());
    for (int to : path) {
        const int hole =
            static_cast<int>(std::find(board.begin(), board.end(), holeHomeIndex) - board.begin());
        std::swap(board[static_cast<size_t>(hole)], board[static_cast<size_t>(to)]);
        taps.push_back(to);
    }
    return true;
}

}  // namespace

std::optional<std::vector<Place>> Solve(const std::array<int, kPlaces>& showing, int holeHome) {
    std::array<bool, kPlaces> seen{};
    for (int home : showing) {
        if (home < 0 || home >= kPlaces || seen[static_cast<size_t>(home)]) return std::nullopt;
        seen[static_cast<size_t>(home)] = true;
    }
    const int holeX = holeHome / kColumns, holeY = holeHome % kColumns;
    if ((holeX != 0 && holeX != kRows - 1) || (holeY != 0 && holeY != kColumns - 1)) return std::nullopt;
    // Mirrored so that the hole belongs in the last corner; mirroring keeps every slide a slide.
    const bool flipX = holeX == 0, flipY = holeY == 0;
    auto mirror = [&](int p) {
        const int x = p / kColumns, y = p % kColumns;
        return Index(flipX ? kRows - 1 - x : x, flipY ? kColumns - 1 - y : y);
    };
    std::array<int, kPlaces> board{};
    for (int p = 0; p < kPlaces; ++p)
        board[static_cast<size_t>(mirror(p))] = mirror(showing[static_cast<size_t>(p)]);
    const int hole = Index(kRows - 1, kColumns - 1);

    // Rows 0 and 1 from the left, the last two pieces of a row together; then the two bottom rows
    // column by column; then the last square of three pieces with the hole.
    std::vector<std::vector<int>> steps;
    for (int x = 0; x < kRows - 2; ++x) {
        for (int y = 0; y + 2 < kColumns; y += 2)
            steps.push_back(y + 3 == kColumns ? std::vector<int>{Index(x, y)}
                                              : std::vector<int>{Index(x, y), Index(x, y + 1)});
        steps.push_back({Index(x, kColumns - 2), Index(x, kColumns - 1)});
    }
    for (int y = 0; y < kColumns - 2; ++y) steps.push_back({Index(kRows - 2, y), Index(kRows - 1, y)});
    steps.push_back(
        {Index(kRows - 2, kColumns - 2), Index(kRows - 2, kColumns - 1), Index(kRows - 1, kColumns - 2)});

    std::array<bool, kPlaces> locked{};
    std::vector<int> taps;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!Step(board, steps[i], i + 1 == steps.size(), hole, locked, taps)) return std::nullopt;
        for (int p : steps[i]) locked[static_cast<size_t>(p)] = true;
    }
    std::vector<Place> out;
    for (int t : taps) {
        const int p = mirror(t);
        out.push_back({p / kColumns, p % kColumns});
    }
    return out;
}

std::optional<std::vector<Place>> Solve(const PicPeachPuzzle& puzzle) {
    // Where each piece belongs, by the cell that was laid out with it.
    std::map<const eng::Sprite*, int> home;
    for (int x = 0; x < kRows; ++x)
        for (int y = 0; y < kColumns; ++y) {
            const PicPeach* c = puzzle.ARRAY_PIC_PEACH[static_cast<size_t>(x)][static_cast<size_t>(y)].get();
            if (!c) return std::nullopt;
            home[c->thisCorrectSprite] = Index(x, y);
        }
    if (home.size() != static_cast<size_t>(kPlaces) || !home.count(nullptr)) return std::nullopt;
    std::array<int, kPlaces> showing{};
    for (int x = 0; x < kRows; ++x)
        for (int y = 0; y < kColumns; ++y) {
            auto it =
                home.find(puzzle.ARRAY_PIC_PEACH[static_cast<size_t>(x)][static_cast<size_t>(y)]->SPRITE());
            if (it == home.end()) return std::nullopt;
            showing[static_cast<size_t>(Index(x, y))] = it->second;
        }
    return Solve(showing, home.at(nullptr));
}

}  // namespace PicPeachSolver

namespace {

// The walkthrough's `solve` on the puzzle: the cells to tap.
[[maybe_unused]] const bool kRegistered = [] {
    eng::InputScript::RegisterSolver(
        "PicPeachPuzzle", [](eng::Component& c, std::vector<eng::GameObject*>& taps, std::string& error) {
            auto& puzzle = static_cast<PicPeachPuzzle&>(c);
            auto answer = PicPeachSolver::Solve(puzzle);
            if (!answer) {
                error = "the cells are not laid out yet, or the pieces cannot be brought home";
                return false;
            }
            for (auto [x, y] : *answer)
                if (PicPeach* cell =
                        puzzle.ARRAY_PIC_PEACH[static_cast<size_t>(x)][static_cast<size_t>(y)].get())
                    taps.push_back(cell->gameObject());
            return true;
        });
    return true;
}();

}  // namespace
