#pragma once

namespace ovrin {

// The answers of the wizard that can need the user's attention, in the order they are asked.
enum class CreateValidationTarget { duration, title, groupSize, mainRole, ageGroup, knowledgeLevel, motivation, purpose };

} // namespace ovrin
