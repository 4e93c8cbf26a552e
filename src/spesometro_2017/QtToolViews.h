#pragma once
// The 2017 tools' views as windows over the export window: TInfoMessaggiForm for the
// progress, TMemoRiepForm and TCheckSoggMultiForm for the summaries.

#include "spesometro_2017/ToolViews.h"

#include <QPointer>

class QWidget;

namespace brivalo::spesometro2017 {

class TInfoMessaggiForm;

class QtToolViews : public ToolViews {
public:
    explicit QtToolViews(QWidget* owner) : m_owner(owner) {}
    ~QtToolViews() override;

    void showProgress(const QString& title) override;
    void setProgressStep(const QString& step) override;
    void hideProgress() override;
    void showSummary(const QStringList& lines) override;
    bool showMultipleInstances(const QStringList& lines, bool correctable) override;

private:
    QWidget* m_owner;
    QPointer<TInfoMessaggiForm> m_progress;
};

} // namespace brivalo::spesometro2017
