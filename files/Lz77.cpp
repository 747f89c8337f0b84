#include "files/Lz77.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace {

constexpr size_t MinMatch = 3;
constexpr size_t MaxMatch = 18;
constexpr size_t MinDistance = 2; // distance 1 breaks the VRAM call
constexpr size_t MaxDistance = 4096;
constexpr size_t HashBits = 14;
// Candidates looked at per position: enough to stay within a few percent
// of an exhaustive search on tile data while keeping the encoder fast.
constexpr int MaxChain = 64;

uint32_t Hash3(const uint8_t* p) { return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - HashBits); }

struct Match {
    size_t length = 0;
    size_t distance = 0;
};

/// Hash chains over the positions already passed: head holds the latest
/// position of each hash, previous the one before it in the same chain.
class MatchFinder {
public:
    explicit MatchFinder(std::span<const uint8_t> data)
        : data_(data), head_(size_t(1) << HashBits, -1), previous_(data.size(), -1)
    {
    }

    /// Enters every position below end into the chains.
    void InsertUpTo(size_t end)
    {
        for (; next_ < end && next_ + MinMatch <= data_.size(); ++next_) {
            const uint32_t h = Hash3(data_.data() + next_);
            previous_[next_] = head_[h];
            head_[h] = int32_t(next_);
        }
        next_ = std::max(next_, end);
    }

    /// The longest match for position at among earlier positions at least
    /// MinDistance back; the nearest wins a tie.
    Match Longest(size_t at) const
    {
        Match best;
        const size_t left = data_.size() - at;
        if (left < MinMatch)
            return best;
        const size_t limit = std::min(left, MaxMatch);
        const uint8_t* here = data_.data() + at;
        int32_t candidate = head_[Hash3(here)];
        // The chain holds every position before next_; start past at - 1.
        while (candidate >= 0 && size_t(candidate) + MinDistance > at)
            candidate = previous_[size_t(candidate)];
        for (int steps = 0; candidate >= 0 && steps < MaxChain; ++steps) {
            const size_t distance = at - size_t(candidate);
            if (distance > MaxDistance)
                break;
            const uint8_t* there = data_.data() + candidate;
            if (there[best.length] == here[best.length] || best.length == 0) {
                size_t n = 0;
                while (n < limit && there[n] == here[n])
                    ++n;
                if (n > best.length) {
                    best = {n, distance};
                    if (n == limit)
                        break;
                }
            }
            candidate = previous_[size_t(candidate)];
        }
        if (best.length < MinMatch)
            best = {};
        return best;
    }

private:
    std::span<const uint8_t> data_;
    std::vector<int32_t> head_;
    std::vector<int32_t> previous_;
    size_t next_ = 0;
};

} // namespace

std::vector<uint8_t> Lz77Compress(std::span<const uint8_t> data)
{
    if (data.size() > Lz77MaxInput)
        throw std::length_error("LZ77 data of " + std::to_string(data.size()) + " bytes is larger than the " +
                                std::to_string(Lz77MaxInput) + " bytes its header can hold");
    std::vector<uint8_t> out;
    out.reserve(4 + data.size() + data.size() / 8 + 4);
    out.push_back(0x10);
    out.push_back(uint8_t(data.size()));
    out.push_back(uint8_t(data.size() >> 8));
    out.push_back(uint8_t(data.size() >> 16));

    MatchFinder finder(data);
    size_t flagAt = 0;
    int item = 8;
    size_t at = 0;
    // The match found one byte ahead, kept when the look-ahead chose a
    // literal so that it is not searched twice.
    std::optional<Match> ahead;
    while (at < data.size()) {
        if (item == 8) {
            flagAt = out.size();
            out.push_back(0);
            item = 0;
        }
        finder.InsertUpTo(at);
        Match match = ahead ? *ahead : finder.Longest(at);
        ahead.reset();
        if (match.length >= MinMatch && match.length < MaxMatch && at + 1 < data.size()) {
            // One step of look-ahead: a match two bytes longer one byte on is
            // worth a literal now.
            finder.InsertUpTo(at + 1);
            const Match later = finder.Longest(at + 1);
            if (later.length > match.length + 1) {
                match = {};
                ahead = later;
            }
        }
        if (match.length >= MinMatch) {
            out[flagAt] |= uint8_t(0x80 >> item);
            const size_t d = match.distance - 1;
            out.push_back(uint8_t((match.length - MinMatch) << 4 | d >> 8));
            out.push_back(uint8_t(d));
            at += match.length;
        } else {
            out.push_back(data[at]);
            ++at;
        }
        ++item;
    }
    while (out.size() % 4 != 0)
        out.push_back(0);
    return out;
}
