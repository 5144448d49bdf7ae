#pragma once

#include <QDBusConnection>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace ovrin::journeys {

// One object of an application's accessibility tree: what a screen reader sees of a widget.
struct Accessible {
    QString service;
    QString path;

    QString name;
    QString role;
    QRect extents; // on the screen
    QList<uint> states;
    QList<Accessible> children;

    bool isNull() const { return service.isEmpty(); }
    bool has(int state) const;
    bool showing() const;
    QPoint centre() const { return extents.center(); }
    // This object and every descendant read, depth first (showing or not).
    QList<const Accessible*> flatten() const;
    // The same object of the application (its bus address), in this tree or another read later.
    bool isSameAs(const Accessible& other) const { return service == other.service && path == other.path; }
    // The objects from this one down to the object, both included; empty when it is not here.
    QList<const Accessible*> lineTo(const Accessible& object) const;
    // The first descendant read (or this), showing or not, of the role whose name matches exactly.
    const Accessible* find(const QString& role, const QString& name) const;
    // What a person would read here: the names of the showing labels, buttons and fields.
    QStringList visibleTexts() const;
};

// A client of the accessibility bus (AT-SPI over D-Bus), as assistive technologies use it.
// Reads the trees of running applications and acts on their objects.
class AtSpi {
public:
    // Asks the session bus for the accessibility bus, starting it when needed.
    AtSpi();

    bool isConnected() const { return m_bus.isConnected(); }
    // The accessibility bus's address, for a session bus of the journey's own to hand out.
    const QString& address() const { return m_address; }
    // Qt gives extents in its points; objects read here carry them in the screen's pixels.
    void setScale(qreal scale) { m_scale = scale; }
    // The tree of the application of that name, down to its hidden objects, or a null object
    // when none runs.
    Accessible application(const QString& name);

    QString text(const Accessible& object);
    bool setText(const Accessible& object, const QString& text);
    // Runs the object's action of that name ("Press", "SetFocus", ...); false when it has none.
    bool doAction(const Accessible& object, const QString& action);

    static constexpr int stateActive = 1;
    static constexpr int stateEditable = 7;
    static constexpr int stateEnabled = 8;
    static constexpr int stateFocusable = 11;
    static constexpr int stateFocused = 12;
    static constexpr int stateChecked = 4;
    static constexpr int stateSelected = 23;
    static constexpr int stateShowing = 25;
    static constexpr int stateVisible = 30;

private:
    void fill(QList<Accessible*> level);

    QDBusConnection m_bus;
    QString m_address;
    qreal m_scale = 1;
};

} // namespace ovrin::journeys
