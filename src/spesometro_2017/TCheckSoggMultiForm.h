#pragma once
// The summary of "Check soggetti multipli": "Riepilogo:" over a read-only memo, "Chiudi e
// correggi" (accepted: copy the names) and "Chiudi" (rejected: change nothing). Without
// findings "Chiudi e correggi" cannot be pressed.

#include <QDialog>
#include <QStringList>

namespace brivalo::spesometro2017 {

class TCheckSoggMultiForm : public QDialog {
    Q_OBJECT
public:
    TCheckSoggMultiForm(QWidget* parent, const QStringList& lines, bool correctable);
};

} // namespace brivalo::spesometro2017
