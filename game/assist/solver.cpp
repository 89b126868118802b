// Best-first search over canonical board states for the least number of winning moves.
#include "game/assist/solver.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/assist/box_code.hpp"
#include "game/assist/solver_bound.hpp"
#include "game/assist/solver_probe.hpp"
#include "game/assist/solver_tally.hpp"

namespace game {
namespace {

using solving::Code;
using solving::ColourCounts;
using Codes = std::array<Code, kSolverMaxBoxes>;

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::uint32_t kClosed = 0x80000000u;
// A slot of the hash index: the hash's high half beside the state's number; never all ones.
constexpr std::uint64_t kFreeSlot = ~std::uint64_t{0};
constexpr std::uint64_t kTagBits = 0xFFFFFFFF00000000ull;
// Room for the states first reserved. Most boards the game asks about (a hint near the end, a
// small level) need a few dozen states: a small first table keeps their cost in the solve
// itself, not in clearing memory that is handed back to the system after each one.
constexpr std::size_t kFirstStates = 512;

// Descending order keeps empty boxes (code 0) at the end, so the first `n` entries of a sorted
// array are the boxes that are not done.
void SortCodes(Code* c, int n) {
    for (int i = 1; i < n; ++i) {
        const Code v = c[i];
        int j = i - 1;
        while (j >= 0 && c[j] < v) {
            c[j + 1] = c[j];
            --j;
        }
        c[j + 1] = v;
    }
}

std::uint64_t HashKey(const std::uint64_t* key, int words) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < words; ++i) {
        h = (h ^ key[i]) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

ColourCounts CountColours(const Code* c, int n) {
    ColourCounts counts{};
    for (int i = 0; i < n; ++i)
        for (int s = 0, len = solving::Length(c[i]); s < len; ++s) ++counts[solving::Slot(c[i], s)];
    return counts;
}

class Search {
public:
    Search(const Puzzle& puzzle, const SolveLimits& limits)
        : puzzle_(puzzle),
          limits_(limits),
          moveBound_(static_cast<std::size_t>(std::max(0, limits.maxMoves))),
          cap_(puzzle.capacity),
          boxes_(static_cast<int>(puzzle.boxes.size())),
          bitsPerBox_(4 * cap_),
          boxesPerWord_(64 / bitsPerBox_),
          words_(std::max(1, (boxes_ + boxesPerWord_ - 1) / boxesPerWord_)),
          boxMask_(bitsPerBox_ == 64 ? ~Code{0} : (Code{1} << bitsPerBox_) - 1) {
        for (int v = 1; v <= 15; ++v) fullCode_[v] = solving::Uniform(v, cap_);
    }

    SolveResult Run() {
        Codes start{};
        const int n = StartCodes(start);
        target_ = puzzle_.boxesToComplete;
        // The win is tested only after a drop that completes a box, and the count of done boxes
        // never falls: once it has reached the target without a win, no later drop can win.
        // A board that is won already needs no move. More done boxes than the target can never
        // come back down to it.
        if (target_ > 0 && doneAtStart_ == target_) {
            SolveResult won = Finish(Solvability::Unsolvable);
            won.solvability = Solvability::Solvable;
            won.minMoves = 0;
            return won;
        }
        if (doneAtStart_ >= target_) return Finish(Solvability::Unsolvable);
        const int need = target_ - doneAtStart_;
        if (startPieces_ < need * cap_) return Finish(Solvability::Unsolvable);
        bound_.emplace(cap_, need, startPieces_);
        const ColourCounts counts = CountColours(start.data(), n);
        if (bound_->EveryPieceDone())
            for (int c : counts)
                if (c % cap_ != 0) return Finish(Solvability::Unsolvable);
        // Colours change their count only when a box of them is done. With no colour of several
        // boxes' worth, every colour left on the board has one box's worth of pieces.
        for (int v = 0; v < 16; ++v) {
            severalBoxColour_ = severalBoxColour_ || counts[v] > cap_;
            oneBoxCounts_[v] = cap_;
        }

        std::array<std::uint64_t, kSolverMaxBoxes> key;
        Pack(start.data(), n, key.data());
        std::uint32_t first = 0;
        if (Intern(key.data(), first) == Interned::Full) return Finish(Solvability::Unknown);
        const int h = (*bound_)(start.data(), n, counts);
        g_[first] = 0;
        h_[first] = static_cast<std::uint16_t>(h);
        if (!Push(first, static_cast<std::size_t>(h), static_cast<std::size_t>(h)))
            return Finish(Solvability::Unknown);

        // Lowest f = g + h first, and within it the lowest h: the deepest boards, which reach
        // the goal soonest once f is the least number of moves.
        for (layer_ = 0; layer_ < open_.size(); ++layer_) {
            lowest_ = 0;
            for (;;) {
                auto& byH = open_[layer_];
                while (lowest_ < byH.size() && byH[lowest_].empty()) ++lowest_;
                if (lowest_ == byH.size()) break;
                const std::uint32_t s = byH[lowest_].back();
                byH[lowest_].pop_back();
                if (g_[s] & kClosed) continue;
                if (g_[s] + h_[s] != layer_) continue;  // pushed again later with a smaller g
                g_[s] |= kClosed;
                ++explored_;
                std::uint32_t goal = kNone;
                if (!Expand(s, goal)) return Finish(Solvability::Unknown);
                if (goal != kNone && g_[goal] > moveBound_) return OverMoves();
                if (goal != kNone) return Finish(Solvability::Solvable, goal);
            }
            Release(open_[layer_]);
        }
        // Boards beyond the move bound were never queued: the search has not seen them all.
        if (skipped_) return OverMoves();
        return Finish(Solvability::Unsolvable);
    }

    // The boards one move makes from the start, as the search keeps them: the states its
    // expansion of the start stores. No state counts as won, so that every move is made; with
    // a bound of no moves (see SearchSuccessors) and a bound of the moves left that is never
    // below zero, none is queued.
    std::vector<std::vector<std::vector<int>>> StartSuccessors() {
        Codes start{};
        const int n = StartCodes(start);
        target_ = -1;
        bound_.emplace(cap_, boxes_, startPieces_);
        std::array<std::uint64_t, kSolverMaxBoxes> key;
        Pack(start.data(), n, key.data());
        std::uint32_t first = 0;
        if (Intern(key.data(), first) != Interned::New)
            throw std::logic_error("no room for a board");
        std::uint32_t goal = kNone;
        if (!Expand(first, goal)) throw std::logic_error("no room for the moves of a board");
        std::vector<std::vector<std::vector<int>>> boards;
        Codes codes;
        for (std::size_t t = first + 1; t < stored_; ++t)
            boards.push_back(Decoded(codes.data(), Unpack(&keys_[t * words_], codes.data())));
        return boards;
    }

    // Every move the replay tries from the board as given, with the board after it.
    std::vector<solving::ReplayStep> StartReplayMoves() const {
        std::vector<solving::ReplayStep> steps;
        ForEachLegalMove(Encoded(), [&](int from, int to, const Codes& after) {
            steps.push_back({{from, to}, Decoded(after.data(), boxes_)});
            return false;
        });
        return steps;
    }

private:
    enum class Interned { New, Old, Full };
    using Bucket = std::vector<std::uint32_t>;
    using Layer = std::vector<Bucket>;  // by h

    void Pack(const Code* c, int n, std::uint64_t* key) const {
        int word = 0;
        int shift = 0;
        std::uint64_t bits = 0;
        for (int i = 0; i < n; ++i) {
            bits |= c[i] << shift;
            shift += bitsPerBox_;
            if (shift + bitsPerBox_ > 64) {
                key[word++] = bits;
                bits = 0;
                shift = 0;
            }
        }
        if (shift > 0) key[word++] = bits;
        for (; word < words_; ++word) key[word] = 0;
    }

    // The boxes not done at the start, sorted, as the search's first state holds them.
    int StartCodes(Codes& start) {
        int n = 0;
        for (const auto& box : puzzle_.boxes) {
            if (IsDone(box, cap_)) {
                ++doneAtStart_;
                continue;
            }
            start[n++] = solving::Encode(box);
            startPieces_ += static_cast<int>(box.size());
        }
        SortCodes(start.data(), n);
        return n;
    }

    // The board as given, box by box.
    Codes Encoded() const {
        Codes board{};
        for (int i = 0; i < boxes_; ++i)
            board[i] = solving::Encode(puzzle_.boxes[static_cast<std::size_t>(i)]);
        return board;
    }

    static std::vector<std::vector<int>> Decoded(const Code* c, int n) {
        std::vector<std::vector<int>> boxes;
        for (int i = 0; i < n; ++i) boxes.push_back(solving::Decode(c[i]));
        return boxes;
    }

    // The count of boxes not done follows from the pieces left: each done box took `cap_`.
    int Unpack(const std::uint64_t* key, Code* c) const {
        int pieces = 0;
        int word = 0;
        int shift = 0;
        for (int i = 0; i < boxes_; ++i) {
            c[i] = (key[word] >> shift) & boxMask_;
            pieces += solving::Length(c[i]);
            shift += bitsPerBox_;
            if (shift + bitsPerBox_ > 64) {
                ++word;
                shift = 0;
            }
        }
        return boxes_ - doneAtStart_ - (startPieces_ - pieces) / cap_;
    }

    // All moves of state `s`, skipping those that give the same canonical state as one already
    // made from here (same-content sources or destinations, a lone piece into an empty box).
    // Kept inside the search's loop although the tests' probe calls it too: a call costs the
    // search about a hundredth of its instructions.
    [[gnu::always_inline]] bool Expand(std::uint32_t s, std::uint32_t& goal) {
        Codes codes;
        const int n = Unpack(&keys_[std::size_t{s} * words_], codes.data());
        const ColourCounts counts =
            severalBoxColour_ ? CountColours(codes.data(), n) : oneBoxCounts_;
        std::array<int, kSolverMaxBoxes> len{};
        std::array<int, kSolverMaxBoxes> top{};
        // Where each colour can land: one box of each content, so that equal boxes give one move.
        std::array<std::uint32_t, 16> landsOn{};
        int firstEmpty = -1;
        for (int i = 0; i < n; ++i) {
            len[i] = solving::Length(codes[i]);
            if (len[i] == 0) {
                firstEmpty = i;
                break;
            }
            top[i] = solving::Slot(codes[i], len[i] - 1);
            if (len[i] < cap_ && (i == 0 || codes[i] != codes[i - 1])) landsOn[top[i]] |= 1u << i;
        }
        const std::uint32_t g = (g_[s] & ~kClosed) + 1;
        std::array<std::uint64_t, kSolverMaxBoxes> key;
        Codes next;
        for (int a = 0; a < n; ++a) {
            const int lenA = len[a];
            if (lenA == 0) break;
            if (a > 0 && codes[a] == codes[a - 1]) continue;
            std::uint32_t targets = landsOn[top[a]] & ~(1u << a);
            // With its twin as the source, the next box of the same content stands for them.
            if (a + 1 < n && codes[a + 1] == codes[a] && lenA < cap_) targets |= 1u << (a + 1);
            if (firstEmpty >= 0 && lenA > 1) targets |= 1u << firstEmpty;
            for (; targets != 0; targets &= targets - 1) {
                const int b = std::countr_zero(targets);
                const Code lifted = codes[a] & ~(Code{0xF} << (4 * (lenA - 1)));
                const Code dropped = codes[b] | Code(top[a]) << (4 * len[b]);
                const bool completes = dropped == fullCode_[top[a]];
                const int m =
                    Moved(codes.data(), n, a, lifted, b, completes ? 0 : dropped, next.data());
                Pack(next.data(), m, key.data());

                std::uint32_t t = 0;
                const Interned r = Intern(key.data(), t);
                if (r == Interned::Full) return false;
                if (r == Interned::New) {
                    parent_[t] = s;
                    g_[t] = g;
                    if (boxes_ - m == target_) {
                        goal = t;
                        return true;
                    }
                    ColourCounts left = counts;
                    if (completes) left[top[a]] -= cap_;
                    // One move on, a board needs at most one move fewer, so this board's bound
                    // less one bounds it too. With a consistent bound that changes nothing; it
                    // keeps f from falling below the layer being expanded whatever the bound.
                    const int h = std::max((*bound_)(next.data(), m, left), h_[s] - 1);
                    h_[t] = static_cast<std::uint16_t>(h);
                    if (!Push(t, g + h, h)) return false;
                } else if (g < (g_[t] & ~kClosed)) {
                    // Reached by fewer moves. Under a consistent bound this never meets a closed
                    // board; reopening one keeps any admissible bound optimal.
                    parent_[t] = s;
                    g_[t] = g;
                    h_[t] = static_cast<std::uint16_t>(std::max<int>(h_[t], h_[s] - 1));
                    if (!Push(t, g + h_[t], h_[t])) return false;
                }
            }
        }
        return true;
    }

    // The sorted codes after a move from `a` (now `lifted`) to `b` (now `dropped`, 0 when the
    // drop completes it and it leaves the board); the count of boxes left. Only the two boxes
    // are out of place: the source, smaller now, moves towards the end, the destination the
    // other way.
    static int Moved(const Code* codes, int n, int a, Code lifted, int b, Code dropped,
                     Code* next) {
        std::memcpy(next, codes, sizeof(Code) * static_cast<std::size_t>(n));
        int i = a;
        for (; i + 1 < n && next[i + 1] > lifted; ++i) next[i] = next[i + 1];
        next[i] = lifted;
        int j = b > a && b <= i ? b - 1 : b;
        if (dropped == 0) {
            for (; j + 1 < n; ++j) next[j] = next[j + 1];
            return n - 1;
        }
        for (; j > 0 && next[j - 1] < dropped; --j) next[j] = next[j - 1];
        next[j] = dropped;
        return n;
    }

    std::size_t Bytes(std::size_t states, std::size_t indexSize) const {
        return states * (sizeof(std::uint64_t) * words_ + sizeof(std::uint32_t) * 2 +
                         sizeof(std::uint16_t)) +
               indexSize * sizeof(std::uint64_t) + openBytes_;
    }

    void NotePeak() { peak_ = std::max(peak_, Bytes(reserved_, index_.size())); }

    bool Same(const std::uint64_t* x, const std::uint64_t* y) const {
        for (int i = 0; i < words_; ++i)
            if (x[i] != y[i]) return false;
        return true;
    }

    // Finds `key` or stores it; Full when a limit forbids storing one more state.
    Interned Intern(const std::uint64_t* key, std::uint32_t& out) {
        const std::uint64_t h = HashKey(key, words_);
        if (!index_.empty()) {
            const std::size_t mask = index_.size() - 1;
            for (std::size_t i = h & mask;; i = (i + 1) & mask) {
                const std::uint64_t slot = index_[i];
                if (slot == kFreeSlot) break;
                if ((slot & kTagBits) != (h & kTagBits)) continue;
                const auto e = static_cast<std::uint32_t>(slot);
                if (Same(key, &keys_[std::size_t{e} * words_])) {
                    out = e;
                    return Interned::Old;
                }
            }
        }
        if (stored_ >= limits_.maxStates || stored_ >= kNone) {
            capHit_ = SolveCap::States;
            return Interned::Full;
        }
        if (stored_ == reserved_ && !GrowStates()) return Interned::Full;
        if ((stored_ + 1) * 2 > index_.size() && !GrowIndex()) return Interned::Full;

        out = static_cast<std::uint32_t>(stored_++);
        keys_.insert(keys_.end(), key, key + words_);
        parent_.push_back(kNone);
        g_.push_back(0);
        h_.push_back(0);
        Place(h, out);
        return Interned::New;
    }

    void Place(std::uint64_t h, std::uint32_t e) {
        const std::size_t mask = index_.size() - 1;
        std::size_t i = h & mask;
        while (index_[i] != kFreeSlot) i = (i + 1) & mask;
        index_[i] = (h & kTagBits) | e;
    }

    // Growth is checked before it happens, so the tables never pass the byte limit.
    bool GrowStates() {
        std::size_t want = std::max<std::size_t>(kFirstStates, reserved_ * 2);
        want = std::min(want, std::max(limits_.maxStates, stored_ + 1));
        if (Bytes(want, index_.size()) > limits_.maxBytes) {
            capHit_ = SolveCap::Memory;
            return false;
        }
        keys_.reserve(want * words_);
        parent_.reserve(want);
        g_.reserve(want);
        h_.reserve(want);
        reserved_ = want;
        NotePeak();
        return true;
    }

    bool GrowIndex() {
        const std::size_t size = std::max<std::size_t>(2 * kFirstStates, index_.size() * 2);
        if (Bytes(reserved_, size) > limits_.maxBytes) {
            capHit_ = SolveCap::Memory;
            return false;
        }
        index_.assign(size, kFreeSlot);
        for (std::size_t e = 0; e < stored_; ++e)
            Place(HashKey(&keys_[e * words_], words_), static_cast<std::uint32_t>(e));
        NotePeak();
        return true;
    }

    SolveResult OverMoves() {
        capHit_ = SolveCap::Moves;
        return Finish(Solvability::Unknown);
    }

    // The open list's bytes count its buckets' headers as well as their entries. A board that
    // needs more moves than the bound allows is not queued: it could only lead past the bound.
    bool Push(std::uint32_t s, std::size_t f, std::size_t h) {
        if (f > moveBound_) {
            skipped_ = true;
            return true;
        }
        const std::size_t layersBefore = open_.capacity();
        if (f >= open_.size()) open_.resize(f + 1);
        auto& byH = open_[f];
        const std::size_t bucketsBefore = byH.capacity();
        if (h >= byH.size()) byH.resize(h + 1);
        auto& bucket = byH[h];
        const std::size_t before = bucket.capacity();
        bucket.push_back(s);
        openBytes_ += (open_.capacity() - layersBefore) * sizeof(Layer) +
                      (byH.capacity() - bucketsBefore) * sizeof(Bucket) +
                      (bucket.capacity() - before) * sizeof(std::uint32_t);
        if (f == layer_) lowest_ = std::min(lowest_, h);
        NotePeak();
        if (Bytes(reserved_, index_.size()) > limits_.maxBytes) {
            capHit_ = SolveCap::Memory;
            return false;
        }
        return true;
    }

    void Release(Layer& layer) {
        for (const auto& bucket : layer) openBytes_ -= bucket.capacity() * sizeof(std::uint32_t);
        openBytes_ -= layer.capacity() * sizeof(Bucket);
        Layer().swap(layer);
    }

    SolveResult Finish(Solvability answer, std::uint32_t goal = kNone) {
        SolveResult r;
        r.solvability = answer;
        r.cap = answer == Solvability::Unknown ? capHit_ : SolveCap::None;
        r.statesExplored = explored_;
        r.statesStored = stored_;
        r.peakBytes = peak_;
        if (answer == Solvability::Solvable) {
            r.moves = Replay(goal);
            r.minMoves = static_cast<int>(r.moves.size());
        }
        return r;
    }

    // The search keeps canonical states only; the moves on the real box indices are found again
    // by trying every legal move from each board of the path until one lands on the next state.
    // The boards are kept as codes, box by box, so that a trial copies no stacks.
    std::vector<SolveMove> Replay(std::uint32_t goal) const {
        std::vector<std::uint32_t> path;
        for (std::uint32_t s = goal; s != kNone; s = parent_[s]) path.push_back(s);
        std::reverse(path.begin(), path.end());

        Codes board = Encoded();
        std::vector<SolveMove> moves;
        std::array<std::uint64_t, kSolverMaxBoxes> key;
        for (std::size_t step = 1; step < path.size(); ++step) {
            const std::uint64_t* want = &keys_[std::size_t{path[step]} * words_];
            Codes next{};
            const bool found = ForEachLegalMove(board, [&](int from, int to, const Codes& after) {
                Canonical(after, key.data());
                if (!Same(want, key.data())) return false;
                next = after;
                moves.push_back({from, to});
                return true;
            });
            if (!found) throw std::logic_error("solver path does not replay");
            board = next;
        }
        return moves;
    }

    // Every legal move of `board` (box by box, as given), in board order: `trial(from, to,
    // after)` gets the board after the move and returns true to stop there. True when it did.
    template <class Trial>
    bool ForEachLegalMove(const Codes& board, Trial&& trial) const {
        for (int from = 0; from < boxes_; ++from) {
            const Code source = board[from];
            if (source == 0 || Done(source)) continue;
            const int lenFrom = solving::Length(source);
            const int top = solving::Slot(source, lenFrom - 1);
            const Code lifted = source & ~(Code{0xF} << (4 * (lenFrom - 1)));
            for (int to = 0; to < boxes_; ++to) {
                const Code dest = board[to];
                if (to == from || Done(dest)) continue;
                const int lenTo = solving::Length(dest);
                if (dest != 0 && (lenTo >= cap_ || solving::Slot(dest, lenTo - 1) != top))
                    continue;
                Codes after = board;
                after[from] = lifted;
                after[to] = dest | Code(top) << (4 * lenTo);
                if (trial(from, to, after)) return true;
            }
        }
        return false;
    }

    // Full and of one colour, as the game counts a box done.
    bool Done(Code c) const { return solving::Length(c) == cap_ && c == fullCode_[c & 0xF]; }

    void Canonical(const Codes& board, std::uint64_t* key) const {
        Codes c{};
        int n = 0;
        for (int i = 0; i < boxes_; ++i)
            if (!Done(board[i])) c[n++] = board[i];
        SortCodes(c.data(), n);
        Pack(c.data(), n, key);
    }

    const Puzzle& puzzle_;
    const SolveLimits limits_;
    const std::size_t moveBound_;
    const int cap_;
    const int boxes_;
    const int bitsPerBox_;
    const int boxesPerWord_;
    const int words_;
    const Code boxMask_;
    std::array<Code, 16> fullCode_{};

    int target_ = 0;
    int doneAtStart_ = 0;
    int startPieces_ = 0;
    std::optional<solving::MoveBound> bound_;
    bool severalBoxColour_ = false;
    ColourCounts oneBoxCounts_{};

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint32_t> g_;  // moves from the start; kClosed once expanded
    std::vector<std::uint16_t> h_;  // the bound, as pushed
    std::vector<std::uint64_t> index_;
    std::vector<Layer> open_;  // by f = g + h
    std::size_t layer_ = 0;    // the f being expanded
    std::size_t lowest_ = 0;   // no h below it is pushed in that layer
    std::size_t stored_ = 0;
    std::size_t reserved_ = 0;
    std::size_t openBytes_ = 0;
    std::size_t peak_ = 0;
    std::size_t explored_ = 0;
    SolveCap capHit_ = SolveCap::None;
    bool skipped_ = false;  // a board was left out for the move bound
};

// The search is deterministic: the same board under bounds it stayed within ends the same way.
struct LastSolve {
    Puzzle puzzle;
    int maxMoves = 0;
    SolveResult result;
    bool held = false;
};
thread_local LastSolve g_last;

}  // namespace

void ValidatePuzzle(const Puzzle& p) {
    if (p.capacity < 1 || p.capacity > kSolverMaxCapacity)
        throw std::invalid_argument("capacity must be 1 to " + std::to_string(kSolverMaxCapacity));
    if (p.boxes.size() > static_cast<std::size_t>(kSolverMaxBoxes))
        throw std::invalid_argument("at most " + std::to_string(kSolverMaxBoxes) + " boxes");
    if (p.boxesToComplete < 0) throw std::invalid_argument("boxesToComplete must not be negative");
    for (const auto& box : p.boxes) {
        if (static_cast<int>(box.size()) > p.capacity)
            throw std::invalid_argument("a box holds more pieces than the capacity");
        for (int c : box)
            if (c < 0 || c > kSolverMaxColour)
                throw std::invalid_argument("colour ids must be 0 to " +
                                            std::to_string(kSolverMaxColour));
    }
}

SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits) {
    ValidatePuzzle(puzzle);
    const auto start = std::chrono::steady_clock::now();
    SolveResult result = Search(puzzle, limits).Run();
    CountSolve(result,
               std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    g_last = {puzzle, limits.maxMoves, result, true};
    return result;
}

namespace solving {

std::vector<std::vector<std::vector<int>>> SearchSuccessors(const Board& board) {
    ValidatePuzzle(board);
    SolveLimits queueNothing;
    queueNothing.maxMoves = 0;
    return Search(board, queueNothing).StartSuccessors();
}

std::vector<ReplayStep> ReplayMoves(const Board& board) {
    ValidatePuzzle(board);
    return Search(board, {}).StartReplayMoves();
}

}  // namespace solving

std::optional<SolveResult> RecallSolve(const Puzzle& puzzle, const SolveLimits& limits) {
    const LastSolve& last = g_last;
    if (!last.held || last.result.solvability == Solvability::Unknown) return std::nullopt;
    if (last.maxMoves != limits.maxMoves || last.result.statesStored > limits.maxStates ||
        last.result.peakBytes > limits.maxBytes)
        return std::nullopt;
    if (last.puzzle.capacity != puzzle.capacity ||
        last.puzzle.boxesToComplete != puzzle.boxesToComplete || last.puzzle.boxes != puzzle.boxes)
        return std::nullopt;
    return last.result;
}

}  // namespace game
