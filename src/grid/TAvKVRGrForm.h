#pragma once
// The warning before "Aspetto Base" resets a grid to its design layout: "OK" goes on,
// "Cancel" leaves everything as it is.

#include <QDialog>

namespace brivalo::grid {

class TAvKVRGrForm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kText =
        "ATTENZIONE CON QUESTA OPERAZIONE SI PERDONO TUTTE LE PERSONALIZZAZIONI DELL'ASPETTO DELLA GRIGLIA.\n"
        "PREMERE CANCEL SE NON SI STA CAPENDO COSA SI STA FACENDO";

    explicit TAvKVRGrForm(QWidget* parent = nullptr);
};

} // namespace brivalo::grid
