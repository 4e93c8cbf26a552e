#pragma once
// The art. 21 export window: the folder of the file (ButtonPercorsoFile, stored as the
// company setting PercorsoFileECF), the year (ButtonAnno, the year question) and "Esporta
// File". The work is EsportazioneArt21's; the window keeps its own archive transaction
// (concurrency, no wait), which the export only reads.

#include "spesometro_2011/EsportazioneArt21.h"

#include <QWidget>
#include <memory>

class QLineEdit;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro_2011 {

class TExpSpesometroForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Esportazione file e stampa elenchi - Ditta:";

    explicit TExpSpesometroForm(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TExpSpesometroForm() override;

    EsportazioneArt21& engine() { return *m_engine; }

    void ButtonPercorsoFileClick();
    void ButtonAnnoClick();
    void ButtonEsportaClick();

private:
    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    std::unique_ptr<EsportazioneArt21> m_engine;
    QLineEdit* m_editPercorso = nullptr;
    QLineEdit* m_editAnno = nullptr;
};

} // namespace brivalo::spesometro_2011
