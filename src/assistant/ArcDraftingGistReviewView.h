#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace ovrin {

// The gist review of inline drafting: "This is what you're trying to say" over the gist as
// given, with "Not quite" and "Looks right", both always enabled.
class ArcDraftingGistReviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 640;
    static constexpr int textMaxWidth = 560;

    ArcDraftingGistReviewView(const QString& gist, std::function<void()> onNotQuite, std::function<void()> onLooksRight,
                              QWidget* parent = nullptr);

    QString gist() const;
    void setGist(const QString& gist);
    QPushButton* looksRightButton() const { return m_looksRight; }

private:
    QLabel* m_gist;
    QPushButton* m_looksRight = nullptr;
};

} // namespace ovrin
