#pragma once
// The store of window positions, table STOPOS1 of the company archive: one row per
// project, window code and user with left, top, width and height. Each read or write
// runs on a transaction of its own, apart from the window's.

#include "platform/firebird/Attachment.h"

#include <QRect>
#include <optional>

namespace brivalo::environment {

class TechnicalLog;

class PositionStore {
public:
    static constexpr int kProject = 105;

    PositionStore(firebird::Attachment& archive, const TechnicalLog* log = nullptr)
        : m_archive(archive), m_log(log) {}

    /// The saved geometry, or nothing when there is no row or the archive cannot be read.
    std::optional<QRect> read(int windowCode, int user, int project = kProject);
    /// Saves the geometry when there is no row or it differs from the stored one;
    /// true when a row was written.
    bool save(int windowCode, int user, const QRect& geometry, int project = kProject);

private:
    firebird::Attachment& m_archive;
    const TechnicalLog* m_log;
};

} // namespace brivalo::environment
