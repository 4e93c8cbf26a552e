#pragma once
// The polyvalent communication window: the folder of the file (ButtonPercorsoFile, stored as
// the company setting PercorsoFileECF), the year (ButtonAnno, the year question), the option
// that leaves out the customers known by fiscal code only (CheckSoloCliConPI) and "Esporta
// File". The work is EsportazioneSpesometro2013's; the window keeps its own archive
// transaction (concurrency, no wait), which the export only reads.

#include "spesometro_2013/EsportazioneSpesometro2013.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLineEdit;

namespace brivalo::environment {
class TTabXForm;
}
namespace brivalo::firebird {
class Transaction;
}

namespace brivalo::spesometro_2013 {

class TExpSpesometro2013Form : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kDesignCaption = "Esportazione file e stampa elenchi - Ditta:";

    explicit TExpSpesometro2013Form(environment::TTabXForm& environment, QWidget* parent = nullptr);
    ~TExpSpesometro2013Form() override;

    EsportazioneSpesometro2013& engine() { return *m_engine; }

    void ButtonPercorsoFileClick();
    void ButtonAnnoClick();
    void ButtonEsportaClick();

private:
    environment::TTabXForm& m_environment;
    std::unique_ptr<firebird::Transaction> m_transaction;
    std::unique_ptr<EsportazioneSpesometro2013> m_engine;
    QLineEdit* m_editPercorso = nullptr;
    QLineEdit* m_editAnno = nullptr;
    QCheckBox* m_checkSoloCliConPI = nullptr;
};

} // namespace brivalo::spesometro_2013
