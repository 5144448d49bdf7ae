/*
 * Keeps one process-wide table from a tip's key to the factory of its dialog. The due check reads
 * that table together with the stored setting, and building a dialog attaches an event filter that
 * writes the setting when the dialog appears, not when it is made.
 */
#include "app/TipSheets.h"

#include "platform/Defaults.h"

#include <QDialog>
#include <QEvent>
#include <QHash>

namespace ovrin {

namespace {

QHash<QString, TipSheets::Factory>& registry()
{
    static QHash<QString, TipSheets::Factory> tips;
    return tips;
}

// Records the tip as seen when its dialog is first shown.
class MarkWhenShown : public QObject {
public:
    MarkWhenShown(QString key, QDialog* dialog) : QObject(dialog), m_key(std::move(key)) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            Defaults::shared().setBool(m_key, true);
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_key;
};

} // namespace

void TipSheets::setTip(const QString& key, Factory factory)
{
    // An empty factory unregisters the key, so make() can call whatever it finds without testing
    // it.
    if (factory)
        registry().insert(key, std::move(factory));
    else
        registry().remove(key);
}

bool TipSheets::hasTip(const QString& key)
{
    return registry().contains(key);
}

bool TipSheets::isDue(const QString& key)
{
    return hasTip(key) && !Defaults::shared().boolValue(key);
}

QDialog* TipSheets::make(const QString& key, QWidget* parent, std::function<void()> jumpstart, double bodyTextSize)
{
    const auto factory = registry().constFind(key);
    if (factory == registry().cend())
        return nullptr;
    QDialog* dialog = (*factory)(parent, std::move(jumpstart), bodyTextSize);
    if (!dialog)
        return nullptr;
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog owns the filter; a dialog built but never shown leaves its tip due.
    new MarkWhenShown(key, dialog);
    return dialog;
}

} // namespace ovrin
