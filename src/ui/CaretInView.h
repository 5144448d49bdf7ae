#pragma once

class QTextEdit;

namespace ovrin::CaretInView {

// Keeps the caret of a text edit that is as high as its text, and so never scrolls by itself,
// in view in every scroll area around it, as any editor does: once a key, a paste or a drop
// moved it, and again as the edit then grows or shrinks to its text. Only while the edit holds
// the keys: a caret that the wheel scrolled away from stays where it is until the person types.
void follow(QTextEdit* edit);

} // namespace ovrin::CaretInView
