#pragma once

#include "launcher/ResourcesPlaceholderPage.h"

#include <QString>

namespace ovrin {

class BannerButton;

// The talks page of the resources library: its information line, the copyright notice
// button whose alert shows the opener's notice text as it stands, and "Coming Soon".
class ResourcesTalksView : public ResourcesPlaceholderPage {
    Q_OBJECT

public:
    ResourcesTalksView(bool showLegalAlert, QString legalMessage, QWidget* parent = nullptr);

    bool showLegalAlert() const { return m_showLegalAlert; }
    const QString& legalMessage() const { return m_legalMessage; }
    BannerButton* noticeButton() const { return m_noticeButton; }

    static const QString infoText;
    // The notice both openers pass.
    static const QString legalNotice;

private:
    void toggleLegalAlert();
    void setShowLegalAlert(bool show);

    BannerButton* m_noticeButton;
    bool m_showLegalAlert = false;
    QString m_legalMessage;
};

} // namespace ovrin
