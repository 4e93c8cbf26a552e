#include "environment/PositionStore.h"

#include "environment/TechnicalLog.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

namespace brivalo::environment {
namespace {

const char* kSelect =
    "SELECT * FROM \"STOPOS1\"\nWHERE (CodiceSituazione=:SITUAZIONE)\nAND (CodiceUtente=:UTENTE)\n"
    "AND (CodiceProgetto=:PROGETTO)";

void bindKey(firebird::Statement& st, int windowCode, int user, int project) {
    st.bind("SITUAZIONE", windowCode);
    st.bind("UTENTE", user);
    st.bind("PROGETTO", project);
}

std::optional<QRect> rowGeometry(firebird::Statement& st) {
    const QVariant x = st.value("POSX"), y = st.value("POSY"), w = st.value("DIMX"), h = st.value("DIMY");
    if (!x.isValid() || !y.isValid() || !w.isValid() || !h.isValid())
        return QRect();
    return QRect(x.toInt(), y.toInt(), w.toInt(), h.toInt());
}

} // namespace

std::optional<QRect> PositionStore::read(int windowCode, int user, int project) {
    if (!m_archive.isConnected())
        return std::nullopt;
    try {
        firebird::Transaction tr(m_archive);
        firebird::Statement st(tr, kSelect);
        bindKey(st, windowCode, user, project);
        if (!st.next())
            return std::nullopt;
        auto g = rowGeometry(st);
        if (g && g->isNull())
            return std::nullopt;
        return g;
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("lettura posizione finestra", e.technical());
        return std::nullopt;
    }
}

bool PositionStore::save(int windowCode, int user, const QRect& geometry, int project) {
    if (!m_archive.isConnected())
        return false;
    try {
        firebird::Transaction tr(m_archive);
        bool exists = false;
        {
            firebird::Statement st(tr, kSelect);
            bindKey(st, windowCode, user, project);
            if (st.next()) {
                exists = true;
                if (rowGeometry(st) == geometry)
                    return false;
            }
        }
        firebird::Statement write(
            tr, exists ? "UPDATE \"STOPOS1\"\nSET\nPosX=:POSX,\nPosY=:POSY,\nDimX=:DIMX,\nDimY=:DIMY\n"
                         "WHERE (CodiceSituazione=:SITUAZIONE)\nAND (CodiceUtente=:UTENTE)\nAND "
                         "(CodiceProgetto=:PROGETTO)"
                       : "INSERT INTO "
                         "\"STOPOS1\"\n(CodiceProgetto,\nCodiceSituazione,\nCodiceUtente,\nPosX,\nPosY,\n"
                         "DimX,\nDimY)\nVALUES\n(:PROGETTO,\n:SITUAZIONE,\n:UTENTE,\n:POSX,\n:POSY,\n:DIMX,"
                         "\n:DIMY)");
        bindKey(write, windowCode, user, project);
        write.bind("POSX", geometry.x());
        write.bind("POSY", geometry.y());
        write.bind("DIMX", geometry.width());
        write.bind("DIMY", geometry.height());
        write.execute();
        tr.commit();
        return true;
    } catch (const firebird::Error& e) {
        if (m_log)
            m_log->write("salvataggio posizione finestra", e.technical());
        return false;
    }
}

} // namespace brivalo::environment
