// Best-first search over canonical board states for the least number of winning moves.
#include "game/levels/solver.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>
#include <string>
#include <utility>

namespace game {
namespace {

// One box in four bits a slot: slot s (from the bottom) holds colour id + 1 in bits 4s to 4s+3,
// 0 where there is no piece. Pieces sit contiguously from slot 0, so the length and the top
// colour follow from the highest set bit.
using Code = std::uint64_t;
using Codes = std::array<Code, kSolverMaxBoxes>;

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr std::uint32_t kClosed = 0x80000000u;

int Length(Code c) {
    return (std::bit_width(c) + 3) / 4;
}
int Slot(Code c, int s) {
    return static_cast<int>((c >> (4 * s)) & 0xF);
}

// Descending order keeps empty boxes (code 0) at the end, so the first `n` entries of a sorted
// array are the boxes that are not done. Insertion sort: at most two entries are out of place.
void SortCodes(Codes& c, int n) {
    for (int i = 1; i < n; ++i) {
        Code v = c[i];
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

bool IsDone(const std::vector<int>& box, int capacity) {
    if (static_cast<int>(box.size()) != capacity) return false;
    return std::all_of(box.begin(), box.end(), [&](int c) { return c == box.front(); });
}

void Validate(const Puzzle& p) {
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

class Search {
public:
    Search(const Puzzle& puzzle, const SolveLimits& limits)
        : puzzle_(puzzle),
          limits_(limits),
          cap_(puzzle.capacity),
          boxes_(static_cast<int>(puzzle.boxes.size())),
          bitsPerBox_(4 * cap_),
          boxesPerWord_(64 / bitsPerBox_),
          words_(std::max(1, (boxes_ + boxesPerWord_ - 1) / boxesPerWord_)),
          boxMask_(bitsPerBox_ == 64 ? ~Code{0} : (Code{1} << bitsPerBox_) - 1) {
        for (int v = 1; v <= 15; ++v) {
            Code full = 0;
            for (int s = 0; s < cap_; ++s) full |= Code(v) << (4 * s);
            fullCode_[v] = full;
        }
    }

    SolveResult Run() {
        Codes start{};
        int n = 0;
        for (const auto& box : puzzle_.boxes) {
            if (IsDone(box, cap_)) {
                ++doneAtStart_;
                continue;
            }
            start[n++] = Encode(box);
            startPieces_ += static_cast<int>(box.size());
        }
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
        everyPieceDone_ = startPieces_ == need * cap_;
        if (everyPieceDone_) {
            std::array<int, 16> count{};
            for (int i = 0; i < n; ++i)
                for (int s = 0, len = Length(start[i]); s < len; ++s) ++count[Slot(start[i], s)];
            for (int c : count)
                if (c % cap_ != 0) return Finish(Solvability::Unsolvable);
        }

        SortCodes(start, n);
        std::array<std::uint64_t, kSolverMaxBoxes> key{};
        Pack(start, n, key.data());
        std::uint32_t startIndex = 0;
        if (Intern(key.data(), startIndex) == Interned::Full) return Finish(Solvability::Unknown);
        g_[startIndex] = 0;
        parent_[startIndex] = kNone;
        if (!Push(startIndex, Heuristic(start, n))) return Finish(Solvability::Unknown);

        for (std::size_t f = 0; f < open_.size(); ++f) {
            while (!open_[f].empty()) {
                const std::uint32_t s = open_[f].back();
                open_[f].pop_back();
                if (g_[s] & kClosed) continue;
                Codes codes{};
                const int count = Unpack(&keys_[std::size_t{s} * words_], codes);
                if (g_[s] + static_cast<std::uint32_t>(Heuristic(codes, count)) != f)
                    continue;  // pushed again later with a smaller g
                g_[s] |= kClosed;
                ++explored_;
                std::uint32_t goal = kNone;
                if (!Expand(s, codes, count, goal)) return Finish(Solvability::Unknown);
                if (goal != kNone) return Finish(Solvability::Solvable, goal);
            }
            openBytes_ -= open_[f].capacity() * sizeof(std::uint32_t);
            std::vector<std::uint32_t>().swap(open_[f]);
        }
        return Finish(Solvability::Unsolvable);
    }

private:
    enum class Interned { New, Old, Full };

    Code Encode(const std::vector<int>& box) const {
        Code c = 0;
        for (std::size_t s = 0; s < box.size(); ++s) c |= Code(box[s] + 1) << (4 * s);
        return c;
    }

    void Pack(const Codes& c, int n, std::uint64_t* key) const {
        std::fill(key, key + words_, std::uint64_t{0});
        for (int i = 0; i < n; ++i)
            key[i / boxesPerWord_] |= c[i] << ((i % boxesPerWord_) * bitsPerBox_);
    }

    // The count of boxes not done follows from the pieces left: each done box took `cap_`.
    int Unpack(const std::uint64_t* key, Codes& c) const {
        int pieces = 0;
        for (int i = 0; i < boxes_; ++i) {
            c[i] = (key[i / boxesPerWord_] >> ((i % boxesPerWord_) * bitsPerBox_)) & boxMask_;
            pieces += Length(c[i]);
        }
        return boxes_ - doneAtStart_ - (startPieces_ - pieces) / cap_;
    }

    // Admissible and consistent. When every piece has to end in a done box, a piece that never
    // moves lies in its box's bottom run, and each colour keeps at most (its pieces / capacity)
    // runs; every other piece moves at least once. Otherwise each missing done box still costs
    // its completing drop.
    int Heuristic(const Codes& c, int n) const {
        if (!everyPieceDone_) return target_ - (boxes_ - n);
        std::array<int, 16> count{};
        std::array<std::pair<int, int>, kSolverMaxBoxes> runs{};
        int pieces = 0;
        int nRuns = 0;
        for (int i = 0; i < n; ++i) {
            const int len = Length(c[i]);
            if (len == 0) continue;
            const int bottom = Slot(c[i], 0);
            int run = 1;
            while (run < len && Slot(c[i], run) == bottom) ++run;
            for (int s = 0; s < len; ++s) ++count[Slot(c[i], s)];
            pieces += len;
            int j = nRuns++;
            while (j > 0 && runs[j - 1].first < run) {
                runs[j] = runs[j - 1];
                --j;
            }
            runs[j] = {run, bottom};
        }
        std::array<int, 16> kept{};
        int stay = 0;
        for (int r = 0; r < nRuns; ++r) {
            const int colour = runs[r].second;
            if (kept[colour] < count[colour] / cap_) {
                ++kept[colour];
                stay += runs[r].first;
            }
        }
        return pieces - stay;
    }

    // All moves of state `s`, skipping those that give the same canonical state as one already
    // made from here (same-content sources or destinations, a lone piece into an empty box).
    bool Expand(std::uint32_t s, const Codes& codes, int n, std::uint32_t& goal) {
        std::array<int, kSolverMaxBoxes> len{};
        std::array<int, kSolverMaxBoxes> top{};
        for (int i = 0; i < n; ++i) {
            len[i] = Length(codes[i]);
            top[i] = len[i] ? Slot(codes[i], len[i] - 1) : 0;
        }
        const std::uint32_t g = (g_[s] & ~kClosed) + 1;
        std::array<std::uint64_t, kSolverMaxBoxes> key{};
        for (int a = 0; a < n; ++a) {
            if (len[a] == 0) break;
            if (a > 0 && codes[a] == codes[a - 1]) continue;
            for (int b = 0; b < n; ++b) {
                if (b == a) continue;
                if (len[b] == 0 ? len[a] == 1 : (len[b] >= cap_ || top[b] != top[a])) continue;
                int first = b;
                while (first > 0 && codes[first - 1] == codes[b]) --first;
                if (first == a) ++first;
                if (first != b) continue;

                Codes next = codes;
                next[a] &= ~(Code{0xF} << (4 * (len[a] - 1)));
                next[b] |= Code(top[a]) << (4 * len[b]);
                int m = n;
                if (next[b] == fullCode_[top[a]]) next[b] = next[--m];
                SortCodes(next, m);
                Pack(next, m, key.data());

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
                    if (!Push(t, g + Heuristic(next, m))) return false;
                } else if (!(g_[t] & kClosed) && g < g_[t]) {
                    parent_[t] = s;
                    g_[t] = g;
                    if (!Push(t, g + Heuristic(next, m))) return false;
                }
            }
        }
        return true;
    }

    std::size_t Bytes(std::size_t states, std::size_t indexSize) const {
        return states * (sizeof(std::uint64_t) * words_ + sizeof(std::uint32_t) * 2) +
               indexSize * sizeof(std::uint32_t) + openBytes_;
    }

    void NotePeak() { peak_ = std::max(peak_, Bytes(reserved_, index_.size())); }

    // Finds `key` or stores it; Full when a limit forbids storing one more state.
    Interned Intern(const std::uint64_t* key, std::uint32_t& out) {
        const std::uint64_t h = HashKey(key, words_);
        if (!index_.empty()) {
            for (std::size_t i = h & (index_.size() - 1);; i = (i + 1) & (index_.size() - 1)) {
                const std::uint32_t e = index_[i];
                if (e == kNone) break;
                if (std::equal(key, key + words_, &keys_[std::size_t{e} * words_])) {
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
        Place(h, out);
        return Interned::New;
    }

    void Place(std::uint64_t h, std::uint32_t e) {
        std::size_t i = h & (index_.size() - 1);
        while (index_[i] != kNone) i = (i + 1) & (index_.size() - 1);
        index_[i] = e;
    }

    // Growth is checked before it happens, so the tables never pass the byte limit.
    bool GrowStates() {
        std::size_t want = std::max<std::size_t>(4096, reserved_ * 2);
        want = std::min(want, std::max(limits_.maxStates, stored_ + 1));
        if (Bytes(want, index_.size()) > limits_.maxBytes) {
            capHit_ = SolveCap::Memory;
            return false;
        }
        keys_.reserve(want * words_);
        parent_.reserve(want);
        g_.reserve(want);
        reserved_ = want;
        NotePeak();
        return true;
    }

    bool GrowIndex() {
        const std::size_t size = std::max<std::size_t>(8192, index_.size() * 2);
        if (Bytes(reserved_, size) > limits_.maxBytes) {
            capHit_ = SolveCap::Memory;
            return false;
        }
        index_.assign(size, kNone);
        for (std::size_t e = 0; e < stored_; ++e)
            Place(HashKey(&keys_[e * words_], words_), static_cast<std::uint32_t>(e));
        NotePeak();
        return true;
    }

    bool Push(std::uint32_t s, std::size_t f) {
        if (f >= open_.size()) open_.resize(f + 1);
        auto& bucket = open_[f];
        const std::size_t before = bucket.capacity();
        bucket.push_back(s);
        openBytes_ += (bucket.capacity() - before) * sizeof(std::uint32_t);
        NotePeak();
        if (Bytes(reserved_, index_.size()) > limits_.maxBytes) {
            capHit_ = SolveCap::Memory;
            return false;
        }
        return true;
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
    std::vector<SolveMove> Replay(std::uint32_t goal) const {
        std::vector<std::uint32_t> path;
        for (std::uint32_t s = goal; s != kNone; s = parent_[s]) path.push_back(s);
        std::reverse(path.begin(), path.end());

        std::vector<std::vector<int>> board = puzzle_.boxes;
        std::vector<SolveMove> moves;
        std::array<std::uint64_t, kSolverMaxBoxes> key{};
        for (std::size_t step = 1; step < path.size(); ++step) {
            const std::uint64_t* want = &keys_[std::size_t{path[step]} * words_];
            bool found = false;
            for (int from = 0; from < boxes_ && !found; ++from) {
                if (board[from].empty() || IsDone(board[from], cap_)) continue;
                for (int to = 0; to < boxes_ && !found; ++to) {
                    const auto& dest = board[to];
                    if (to == from || IsDone(dest, cap_)) continue;
                    if (!dest.empty() && (static_cast<int>(dest.size()) >= cap_ ||
                                          dest.back() != board[from].back()))
                        continue;
                    auto trial = board;
                    trial[to].push_back(trial[from].back());
                    trial[from].pop_back();
                    Canonical(trial, key.data());
                    if (std::equal(want, want + words_, key.data())) {
                        board = std::move(trial);
                        moves.push_back({from, to});
                        found = true;
                    }
                }
            }
            if (!found) throw std::logic_error("solver path does not replay");
        }
        return moves;
    }

    void Canonical(const std::vector<std::vector<int>>& board, std::uint64_t* key) const {
        Codes c{};
        int n = 0;
        for (const auto& box : board)
            if (!IsDone(box, cap_)) c[n++] = Encode(box);
        SortCodes(c, n);
        Pack(c, n, key);
    }

    const Puzzle& puzzle_;
    const SolveLimits limits_;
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
    bool everyPieceDone_ = false;

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> parent_;
    std::vector<std::uint32_t> g_;  // moves from the start; kClosed once expanded
    std::vector<std::uint32_t> index_;
    std::vector<std::vector<std::uint32_t>> open_;  // by f = g + heuristic
    std::size_t stored_ = 0;
    std::size_t reserved_ = 0;
    std::size_t openBytes_ = 0;
    std::size_t peak_ = 0;
    std::size_t explored_ = 0;
    SolveCap capHit_ = SolveCap::None;
};

}  // namespace

SolveResult Solve(const Puzzle& puzzle, const SolveLimits& limits) {
    Validate(puzzle);
    return Search(puzzle, limits).Run();
}

}  // namespace game
