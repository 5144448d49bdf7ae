/*
 * Reads and drives another program's user interface through the AT-SPI accessibility bus. The
 * constructor asks the session bus for the address of that separate bus and connects to it;
 * application() then finds a program by name and has fill() copy its object tree, level by level,
 * into nested Accessible values. The tree is a snapshot: searching it sends no calls, and it
 * doesn't follow later changes in the program. text(), setText() and doAction() do go back to the
 * live object, using the service and path stored in the snapshot. Failed calls come out as empty,
 * zero or false results.
 */
#include "AtSpi.h"

#include "Desktop.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSet>

namespace ovrin::journeys {

namespace {

const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// Builds the message without sending it, so that the caller can choose a blocking call or, as
// fill() does, an asynchronous one.
QDBusMessage call(const Accessible& object, const QString& interface, const QString& method,
                  const QVariantList& arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
    message.setArguments(arguments);
    return message;
}

// The reply to Get wraps the value in a D-Bus variant, which firstArgument() takes off.
QDBusMessage property(const Accessible& object, const QString& interface, const QString& name)
{
    return call(object, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
}

// Unpacks an array of (service, path) pairs. An error reply gives an empty list, so a failed
// GetChildren looks the same as an object without children.
QList<Accessible> references(const QDBusMessage& reply)
{
    QList<Accessible> found;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return found;
    // The const matters: QDBusArgument picks its reading overloads of beginStructure() and the
    // like on a const object, and the writing ones otherwise. The steps below must follow the
    // array's element layout exactly.
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        Accessible child;
        QDBusObjectPath path;
        argument.beginStructure();
        argument >> child.service >> path;
        argument.endStructure();
        child.path = path.path();
        // A null reference names no object.
        if (!child.service.isEmpty() && child.path != QStringLiteral("/org/a11y/atspi/null"))
            found.append(child);
    }
    argument.endArray();
    return found;
}

// An error or empty reply gives an invalid QVariant, which callers turn into an empty string, 0 or
// false with toString(), toInt() or toBool().
QVariant firstArgument(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    QVariant value = reply.arguments().constFirst();
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

// States are a bit set spread over 32-bit words: state 40 is bit 8 of word 1. A word that was not
// delivered counts as unset, so an object whose state could not be read has no states.
bool Accessible::has(int state) const
{
    const int word = state / 32;
    return word < states.size() && (states.at(word) & (1u << (state % 32)));
}

// Both bits are needed. fill() clears the showing bit of objects inside a parent that isn't
// showing, so the answer takes the ancestors into account too.
bool Accessible::showing() const
{
    return has(AtSpi::stateShowing) && has(AtSpi::stateVisible);
}

// Depth first, each object before its children. The pointers lead into this tree and dangle once
// it is destroyed or its child lists change.
QList<const Accessible*> Accessible::flatten() const
{
    QList<const Accessible*> all{this};
    for (const Accessible& child : children)
        all.append(child.flatten());
    return all;
}

// The path from this object down to the given one, both ends included; empty if the object is not
// in this tree.
QList<const Accessible*> Accessible::lineTo(const Accessible& object) const
{
    if (isSameAs(object))
        return {this};
    for (const Accessible& child : children)
        if (QList<const Accessible*> line = child.lineTo(object); !line.isEmpty()) {
            // The match returns a list of itself, and each ancestor puts itself in front as the
            // recursion unwinds, which leaves the outermost object first.
            line.prepend(this);
            return line;
        }
    return {};
}

// Returns the first match in flatten() order, this object included, or null. An empty role matches
// any role, the name must match exactly, and objects that are not showing are found as well.
const Accessible* Accessible::find(const QString& role, const QString& wanted) const
{
    for (const Accessible* object : flatten())
        if ((role.isEmpty() || object->role == role) && object->name == wanted)
            return object;
    return nullptr;
}

// Gives entries such as: push button "Next". Runs of white space within a name become one space,
// so each entry stays on one line.
QStringList Accessible::visibleTexts() const
{
    static const QStringList readable{QStringLiteral("label"), QStringLiteral("push button"),
                                      QStringLiteral("text"), QStringLiteral("frame"), QStringLiteral("dialog"),
                                      QStringLiteral("check box"), QStringLiteral("radio button"),
                                      QStringLiteral("page tab"), QStringLiteral("heading"),
                                      QStringLiteral("menu item"), QStringLiteral("list item")};
    QStringList texts;
    for (const Accessible* object : flatten())
        if (object->showing() && !object->name.trimmed().isEmpty() && readable.contains(object->role))
            texts.append(QStringLiteral("%1 \"%2\"").arg(object->role, object->name.simplified()));
    return texts;
}

// The connection starts out under a name that has not been connected, and stays unconnected if the
// address can't be had. Calls on it then fail and the lookups come back empty.
AtSpi::AtSpi()
    : m_bus(QStringLiteral("ovrin-journeys-none"))
{
    const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                            QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusReply<QString> address = QDBusConnection::sessionBus().call(ask, QDBus::Block, patient(10000));
    if (address.isValid()) {
        m_address = address.value();
        m_bus = QDBusConnection::connectToBus(m_address, QStringLiteral("ovrin-journeys-a11y"));
    }
}

// Returns a default Accessible when no registered application has exactly this name; with several
// of that name, the first in the registry's order wins.
Accessible AtSpi::application(const QString& name)
{
    Accessible registry;
    registry.service = QStringLiteral("org.a11y.atspi.Registry");
    registry.path = rootPath;
    const QDBusMessage reply = m_bus.call(call(registry, accessibleInterface, QStringLiteral("GetChildren")),
                                          QDBus::Block, patient(10000));
    for (Accessible app : references(reply)) {
        if (firstArgument(m_bus.call(property(app, accessibleInterface, QStringLiteral("Name")), QDBus::Block, patient(10000)))
                .toString() != name)
            continue;
        // Name and role are set before fill(), which keeps values that are not empty. The role
        // must be "application", since that is what exempts the object from the showing test
        // there.
        app.name = name;
        app.role = QStringLiteral("application");
        QList<Accessible*> level{&app};
        fill(level);
        return app;
    }
    return {};
}

// Reads a whole level of the tree at once: the calls for every object of the level are sent
// before any reply is awaited, so a deep tree costs one round trip per level, not per object.
// Hidden objects are read but not descended into; objects off the screen are (a control
// scrolled out of its row is there to scroll to).
void AtSpi::fill(QList<Accessible*> level)
{
    // Holds addresses of children whose parent isn't showing. They stay valid because a child list
    // is assigned once and not resized afterwards.
    QSet<const Accessible*> hidden;
    while (!level.isEmpty()) {
        struct Pending {
            QDBusPendingCall children, role, name, state, extents;
        };
        QList<Pending> pending;
        for (Accessible* object : level) {
            const QString component = QStringLiteral("org.a11y.atspi.Component");
            // The values must stand in the order of Pending's fields. The u suffix sends the
            // argument as an unsigned D-Bus integer; a plain 0 would go out as a signed one.
            pending.append({m_bus.asyncCall(call(*object, accessibleInterface, QStringLiteral("GetChildren")), patient(10000)),
                            m_bus.asyncCall(call(*object, accessibleInterface, QStringLiteral("GetRoleName")), patient(10000)),
                            m_bus.asyncCall(property(*object, accessibleInterface, QStringLiteral("Name")), patient(10000)),
                            m_bus.asyncCall(call(*object, accessibleInterface, QStringLiteral("GetState")), patient(10000)),
                            m_bus.asyncCall(call(*object, component, QStringLiteral("GetExtents"), {0u}), patient(10000))});
        }
        QList<Accessible*> next;
        for (qsizetype i = 0; i < level.size(); ++i) {
            Accessible* object = level[i];
            Pending& calls = pending[i];
            // The replies must be in before they are read below. As the calls are already under
            // way together, the wait is about as long as the slowest one, not their sum.
            for (QDBusPendingCall* c : {&calls.children, &calls.role, &calls.name, &calls.state, &calls.extents})
                c->waitForFinished();
            if (object->role.isEmpty())
                object->role = firstArgument(calls.role.reply()).toString();
            if (object->name.isEmpty())
                object->name = firstArgument(calls.name.reply()).toString();
            // Without a usable reply the states stay empty, and the object counts as not showing.
            const QDBusMessage state = calls.state.reply();
            if (state.type() == QDBusMessage::ReplyMessage && !state.arguments().isEmpty())
                object->states = qdbus_cast<QList<uint>>(state.arguments().constFirst());
            const QDBusMessage extents = calls.extents.reply();
            if (extents.type() == QDBusMessage::ReplyMessage && !extents.arguments().isEmpty()) {
                const QDBusArgument argument = extents.arguments().constFirst().value<QDBusArgument>();
                int x = 0, y = 0, w = 0, h = 0;
                argument.beginStructure();
                argument >> x >> y >> w >> h;
                argument.endStructure();
                // Qt gives points; the screen's pixels of the same rectangle, its edges rounded as Qt
                // rounds them at a fractional scale.
                const QPoint topLeft(qRound(x * m_scale), qRound(y * m_scale));
                // Both edges are scaled and rounded, and the size is taken from their difference,
                // so neighbours still meet. With x = 1, w = 1 and a scale of 1.5 the edges are 2
                // and 3, a width of 1; rounding the width by itself would give 2.
                const QPoint end(qRound((x + w) * m_scale), qRound((y + h) * m_scale));
                object->extents = QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
            }
            // Showing means every object around it shows too: what lies within an object off
            // the screen (a row scrolled out of view) is not showing, whatever it says.
            if (hidden.contains(object) && !object->states.isEmpty())
                object->states[AtSpi::stateShowing / 32] &= ~(1u << (AtSpi::stateShowing % 32));
            // The application object itself carries no showing state. A hidden object (Qt gives
            // it no place) is not descended into; one scrolled out of view (off the screen, in
            // a place outside its row) still holds its parts.
            if (object->role != QStringLiteral("application") && !object->showing() && object->extents.isEmpty())
                continue;
            // Reached just for objects that are descended into; for the others the reply is
            // dropped and the child list stays empty.
            object->children = references(calls.children.reply());
            // This passes down the tree: a child in the set loses its showing bit on the next
            // round, so its own children are added in turn.
            if (object->role != QStringLiteral("application") && !object->showing())
                for (Accessible& child : object->children)
                    hidden.insert(&child);
        }
        // The pointers lead into the child lists of the tree itself, so the next round fills the
        // objects in place. The loop ends at a level without children.
        for (Accessible* object : level)
            for (Accessible& child : object->children)
                next.append(&child);
        level = next;
    }
}

// Takes two round trips, first the length and then the text from 0 to that length. Text added
// between the two calls is cut off at the earlier length.
QString AtSpi::text(const Accessible& object)
{
    const QString textInterface = QStringLiteral("org.a11y.atspi.Text");
    const int count = firstArgument(m_bus.call(property(object, textInterface, QStringLiteral("CharacterCount")),
                                               QDBus::Block, patient(10000))).toInt();
    return firstArgument(m_bus.call(call(object, textInterface, QStringLiteral("GetText"), {0, count}),
                                    QDBus::Block, patient(10000))).toString();
}

// Returns the object's own answer; an error reply also counts as false.
bool AtSpi::setText(const Accessible& object, const QString& text)
{
    return firstArgument(m_bus.call(call(object, QStringLiteral("org.a11y.atspi.EditableText"),
                                         QStringLiteral("SetTextContents"), {text}), QDBus::Block, patient(10000))).toBool();
}

// Actions are called by index, so the name is looked up first, ignoring case, at one round trip
// per action tried. The first match is carried out and its answer returned; false can mean that no
// action has the name, that the object refused or that the call failed.
bool AtSpi::doAction(const Accessible& object, const QString& action)
{
    const QString actionInterface = QStringLiteral("org.a11y.atspi.Action");
    const int count = firstArgument(m_bus.call(property(object, actionInterface, QStringLiteral("NActions")),
                                               QDBus::Block, patient(10000))).toInt();
    for (int i = 0; i < count; ++i) {
        const QString name = firstArgument(m_bus.call(call(object, actionInterface, QStringLiteral("GetName"), {i}),
                                                      QDBus::Block, patient(10000))).toString();
        if (name.compare(action, Qt::CaseInsensitive) == 0)
            return firstArgument(m_bus.call(call(object, actionInterface, QStringLiteral("DoAction"), {i}),
                                            QDBus::Block, patient(10000))).toBool();
    }
    return false;
}

} // namespace ovrin::journeys
