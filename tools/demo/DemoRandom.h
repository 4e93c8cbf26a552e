#pragma once
// A small deterministic random source (splitmix64): the same seed gives the same
// sequence on every machine and standard library, so a demo is reproducible byte for byte.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace brivalo::demo {

class DemoRandom {
public:
    explicit DemoRandom(uint64_t seed) : m_state(seed) {}

    uint64_t next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// 0 .. n-1
    int below(int n) { return n <= 0 ? 0 : int(next() % uint64_t(n)); }
    /// lo .. hi inclusive
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    /// true with probability percent/100
    bool chance(int percent) { return below(100) < percent; }
    const QString& pick(const QStringList& list) { return list[below(int(list.size()))]; }
    QString digits(int count) {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar('0' + below(10));
        return s;
    }

private:
    uint64_t m_state;
};

} // namespace brivalo::demo
