#pragma once
// The summary window of the 2017 tools ("Comunicazione"): "Riepilogo:" over a read-only
// memo, and "&Ok", which closes it. Shown modally.

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

namespace brivalo::spesometro2017 {

class TMemoRiepForm : public QDialog {
    Q_OBJECT
public:
    TMemoRiepForm(QWidget* parent, const QStringList& lines);

    QString text() const;

private:
    QPlainTextEdit* m_memo;
};

} // namespace brivalo::spesometro2017
