/*
 * Runs the sliding picture on a fixed grid of cells whose sprites change places; the hole is
 * simply the cell with no sprite. Start enters the cells into ARRAY_PIC_PEACH by row and column,
 * then Shuffle swaps sprites and MakeSolvable corrects the result where needed. After that Update
 * turns a tap into a Slide, and each slide tests whether all cells show their own piece. SetFinish
 * marks the record, tells the opener to show the picture and returns to the room after a short
 * wait. The cells must have run Awake before Start, since the solved state is what they captured
 * there.
 */
#include "game/puzzles/pic_peach/PicPeachPuzzle.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/checks.h"
#include "engine/services.h"
#include "game/data/TheDataManager.h"
#include "game/feedback/GameFeedback.h"
#include "game/puzzles/pic_peach/PicPeach.h"
#include "game/puzzles/pic_peach/PicPuzzle.h"
#include "game/rooms/Room.h"

HH_COMPONENT(PicPeachPuzzle) {
    c.base<Puzzle>();
    c.field("thisCamera", &PicPeachPuzzle::thisCamera, eng::Required);
    c.field("GoToRoom", &PicPeachPuzzle::GoToRoom, eng::Required);
    c.field("thisPicPuzzle", &PicPeachPuzzle::thisPicPuzzle, eng::Required);
    c.field("auTouching", &PicPeachPuzzle::auTouching);
    c.field("auTouchingOff", &PicPeachPuzzle::auTouchingOff);
    c.field("LIST_PEACH", &PicPeachPuzzle::LIST_PEACH, eng::Required);
    c.op("GotoRoom", &PicPeachPuzzle::GotoRoom);
    // The layout the shuffle and the solvability test rely on: every place of the grid taken by one
    // cell, one hole, every piece different, and two pieces the shuffle may move.
    c.check([](const PicPeachPuzzle& self, eng::Checks& k) {
        std::map<std::pair<int, int>, size_t> places;
        std::set<const eng::Sprite*> pieces;
        int holes = 0, movable = 0;
        for (size_t i = 0; i < self.LIST_PEACH.size(); ++i) {
            const PicPeach* cell = self.LIST_PEACH[i].get();
            const std::string at = "LIST_PEACH/" + std::to_string(i);
            if (!cell) {
                k.problem(at, "a cell of the picture is missing");
                continue;
            }
            // On a place already taken emplace changes nothing and returns the earlier entry,
            // whose index the message names.
            auto [it, fresh] = places.emplace(std::make_pair(cell->iX, cell->iY), i);
            if (!fresh)
                k.problem(at, "place " + std::to_string(cell->iX) + "," + std::to_string(cell->iY) +
                                  " is already taken by LIST_PEACH/" + std::to_string(it->second));
            const eng::SpriteRenderer* r = cell->GetComponent<eng::SpriteRenderer>();
            const eng::Sprite* piece = r ? r->sprite : nullptr;
            if (!piece) {
                ++holes;
            } else {
                if (!pieces.insert(piece).second) k.problem(at, "two cells show the same piece");
                // Only pieces count here: MakeSolvable needs two pictures to exchange and passes
                // over the hole.
                if (!cell->isNotMove) ++movable;
            }
        }
        if (places.size() != static_cast<size_t>(PicPeachPuzzle::kRows * PicPeachPuzzle::kColumns))
            k.problem("LIST_PEACH", "the picture needs a cell at each of its 4 by 5 places");
        if (holes != 1)
            k.problem("LIST_PEACH", "the picture needs exactly one cell without a piece (the hole)");
        if (movable < 2) k.problem("LIST_PEACH", "the shuffle needs at least two pieces it may move");
    });
}

namespace {

TheDataManager::ThePlayerData* Record() {
    TheDataManager* data = TheDataManager::GetInstance();
    return data ? data->PLAYER_DATA.get() : nullptr;
}

}  // namespace

bool PicPeachPuzzle::isFinishPuzzle() const {
    const TheDataManager::ThePlayerData* record = Record();
    return record && record->R3_PIC_PEACH_PUZZLE;
}

void PicPeachPuzzle::isFinishPuzzle(bool) {
    if (TheDataManager::ThePlayerData* record = Record()) record->R3_PIC_PEACH_PUZZLE = true;
}

// The grid must be filled before Shuffle, which looks neighbours up in it. A cell with a place off
// the grid is left out of the array but stays in LIST_PEACH.
void PicPeachPuzzle::Start() {
    for (const eng::Ref<PicPeach>& ref : LIST_PEACH)
        if (PicPeach* cell = ref.get();
            cell && cell->iX >= 0 && cell->iX < kRows && cell->iY >= 0 && cell->iY < kColumns)
            ARRAY_PIC_PEACH[cell->iX][cell->iY] = cell;
    Shuffle();
}

// Here x is the row and y the column, and diagonals do not count. The corner 0,0 gives 0,1 and
// 1,0; a place away from the edges gives four.
std::vector<std::array<int, 2>> PicPeachPuzzle::Neighbours(int x, int y) {
    std::vector<std::array<int, 2>> out;
    if (y <= kColumns - 2) out.push_back({x, y + 1});
    if (y >= 1) out.push_back({x, y - 1});
    if (x >= 1) out.push_back({x - 1, y});
    if (x <= kRows - 2) out.push_back({x + 1, y});
    return out;
}

PicPeach* PicPeachPuzzle::At(int x, int y) const {
    if (x < 0 || x >= kRows || y < 0 || y >= kColumns) return nullptr;
    return ARRAY_PIC_PEACH[x][y].get();
}

// Finds the hole next to a cell by its missing sprite. The cell must not be null. With a single
// hole the order of the neighbours makes no difference.
PicPeach* PicPeachPuzzle::GetNeubourth(const PicPeach* cell) const {
    for (auto [x, y] : Neighbours(cell->iX, cell->iY)) {
        PicPeach* n = At(x, y);
        if (n && !n->SPRITE()) {
            TheDataManager::DebugLog("_neu " + std::to_string(n->iX) + "," + std::to_string(n->iY));
            return n;
        }
    }
    TheDataManager::DebugLog("_neu í null");
    return nullptr;
}

PicPeach* PicPeachPuzzle::GetRandomNeubourth(const PicPeach* cell) const {
    std::vector<PicPeach*> around;
    // At gives null for a place without a cell, so the result may be null even when the list is
    // not empty; Shuffle skips such a draw.
    for (auto [x, y] : Neighbours(cell->iX, cell->iY)) around.push_back(At(x, y));
    if (around.empty()) return nullptr;
    return around[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(around.size())))];
}

void PicPeachPuzzle::Shuffle() {
    for (const eng::Ref<PicPeach>& ref : LIST_PEACH) {
        PicPeach* cell = ref.get();
        if (!cell || cell->isNotMove) continue;
        PicPeach* n = GetRandomNeubourth(cell);
        // Both ends of a swap must be movable, so a cell marked isNotMove keeps its piece through
        // the whole pass. The hole may be swapped too and end up elsewhere.
        if (!n || n->isNotMove) continue;
        const eng::Sprite* mine = cell->SPRITE();
        cell->SPRITE(n->SPRITE());
        n->SPRITE(mine);
    }
    // The pass swaps pictures with pictures as well as with the hole, and a single swap of two
    // pictures is what no sequence of slides can ever undo: half the passes would leave a puzzle
    // without a solution. One more swap of two pictures puts such a pass right.
    MakeSolvable();
}

bool PicPeachPuzzle::isSolvable() const {
    // Where each piece belongs, and where the hole belongs.
    std::map<const eng::Sprite*, std::pair<int, int>> home;
    // Keyed by piece, with null standing for the hole. A missing cell or a piece laid out twice
    // leaves fewer than 20 entries, so the size test below also proves that each place has a cell,
    // and the next loops use At without a null test.
    for (int x = 0; x < kRows; ++x)
        for (int y = 0; y < kColumns; ++y)
            if (const PicPeach* c = At(x, y)) home.emplace(c->thisCorrectSprite, std::make_pair(x, y));
    if (home.size() != static_cast<size_t>(kRows * kColumns)) return false;
    // The arrangement as a permutation of the 20 places. Every slide swaps the hole with a neighbour:
    // it changes the permutation's parity and moves the hole one step on the grid's chessboard, so
    // the two parities must agree for the pieces to come home. On a full grid that is also enough.
    std::array<int, kRows * kColumns> to{};
    int holeX = 0, holeY = 0;
    for (int x = 0; x < kRows; ++x)
        for (int y = 0; y < kColumns; ++y) {
            const PicPeach* c = At(x, y);
            auto it = home.find(c->SPRITE());
            if (it == home.end()) return false;
            // Places are numbered row by row: row 2, column 3 is 2 * 5 + 3 = 13. Entry 13 then
            // holds the number of the place where the piece now lying there belongs.
            to[static_cast<size_t>(x * kColumns + y)] = it->second.first * kColumns + it->second.second;
            if (!c->SPRITE()) holeX = x, holeY = y;
        }
    // A cycle of n places takes n - 1 swaps to undo, and a piece at home is a cycle of 1 that adds
    // 0. The sum's parity is the permutation's parity.
    int transpositions = 0;
    std::array<bool, kRows * kColumns> seen{};
    for (size_t i = 0; i < to.size(); ++i) {
        if (seen[i]) continue;
        int length = 0;
        for (size_t j = i; !seen[j]; j = static_cast<size_t>(to[j])) seen[j] = true, ++length;
        transpositions += length - 1;
    }
    // Needs a cell laid out without a piece, as the check demands; map::at throws when the key is
    // absent.
    const auto& holeHome = home.at(nullptr);
    const int steps = std::abs(holeX - holeHome.first) + std::abs(holeY - holeHome.second);
    // One slide from the finished picture gives 1 swap and 1 step: equal parity, solvable. Two
    // pictures exchanged with the hole at home give 1 swap and 0 steps: unequal, no solution.
    return transpositions % 2 == steps % 2;
}

void PicPeachPuzzle::MakeSolvable() {
    if (isSolvable()) return;
    // The first two pictures the shuffle may move, in list order.
    PicPeach* first = nullptr;
    for (const eng::Ref<PicPeach>& ref : LIST_PEACH) {
        PicPeach* cell = ref.get();
        // The hole is passed over because moving it could change its distance from home as well.
        // Exchanging two pictures changes the swap parity alone, which is why one exchange is
        // enough.
        if (!cell || cell->isNotMove || !cell->SPRITE()) continue;
        if (!first) {
            first = cell;
            continue;
        }
        const eng::Sprite* mine = first->SPRITE();
        first->SPRITE(cell->SPRITE());
        cell->SPRITE(mine);
        return;
    }
}

// The hole's cell counts as correct only when it shows nothing, so the hole must be back home too.
// Empty list entries are ignored.
bool PicPeachPuzzle::isFinish() const {
    for (const eng::Ref<PicPeach>& ref : LIST_PEACH)
        if (const PicPeach* cell = ref.get(); cell && !cell->isCorrect()) return false;
    return true;
}

// Returns false when nothing moved: no cell, the hole itself, or a piece with no hole beside it.
// Update answers that with the refusal sound.
bool PicPeachPuzzle::Slide(PicPeach* cell) {
    if (!cell || !cell->SPRITE()) return false;
    PicPeach* hole = GetNeubourth(cell);
    if (!hole) return false;
    // The picture is copied into the hole before the cell is emptied; the other way round it would
    // be lost.
    hole->SPRITE(cell->SPRITE());
    cell->SPRITE(nullptr);
    feedback::PlayClip(auTouching);
    if (isFinish()) SetFinish();
    return true;
}

void PicPeachPuzzle::Update() {
    // The solved flag is read from the record, so a puzzle finished earlier takes no more slides.
    if (isFinishPuzzle() || !eng::Input::GetPointerUp()) return;
    const eng::Vec2 at = eng::Input::pointerPosition();
    eng::GameObject* hit = thisRaycastClicker.GetObjCollider(thisCamera.get(), at.x, at.y);
    PicPeach* cell = hit ? hit->GetComponent<PicPeach>() : nullptr;
    if (!cell) return;
    TheDataManager::DebugLog(std::to_string(cell->iX) + "," + std::to_string(cell->iY));
    if (!Slide(cell)) feedback::PlayClip(auTouchingOff);
}

// Marking the record first makes Update ignore taps during the 0.3 seconds before GotoRoom runs,
// so the finished picture cannot be disturbed. The string given to Invoke is the name registered
// with c.op.
void PicPeachPuzzle::SetFinish() {
    isFinishPuzzle(true);
    if (PicPuzzle* opener = thisPicPuzzle.get()) opener->ShowPic();
    Invoke("GotoRoom", 0.3f);
    Puzzle::SetFinish();
}

void PicPeachPuzzle::GotoRoom() {
    if (Room* room = GoToRoom.get()) room->Active(true);
}
