#pragma once
#include <string_view>

namespace keyboard {

// Every message of the warning sheet: the label manager's six refusals, then the sheets' own (a
// name the label store cannot take, a name already taken, a change the file system refused).
enum class Warning {
  NoGroupToCancel,
  NoGroupToModify,
  NoGroupYet,
  NoGroupSelected,
  NoLabelToCancel,
  NoLabelToModify,
  UnsafeGroupName,
  UnsafeLabelTitle,
  GroupNameTaken,
  LabelTitleTaken,
  GroupsFolderUnreachable,
  GroupNotCreated,
  GroupNotRenamed,
  GroupNotDeleted,
  LabelNotSaved,
  LabelNotDeleted,
};

struct WarningRow {
  Warning warning;
  std::string_view text;
};

// The sheet's message field is two lines of its text high; a carriage return starts the second.
// clang-format off
inline constexpr WarningRow kWarnings[] = {
    {Warning::NoGroupToCancel,         "You have not selected the group you want to cancel!"},
    {Warning::NoGroupToModify,         "You have not selected the group you want to modify!"},
    {Warning::NoGroupYet,              "You can create a label only after creating a group!"},
    {Warning::NoGroupSelected,         "You can create a label only after selecting a group!"},
    {Warning::NoLabelToCancel,         "You have not selected the label you want to cancel!"},
    {Warning::NoLabelToModify,         "You have not selected the label you want to modify!"},
    {Warning::UnsafeGroupName,         "A group's name cannot be \".\" or \"..\",\r"
                                       "nor hold \"/\" or control characters!"},
    {Warning::UnsafeLabelTitle,        "A label's title cannot be \".\" or \"..\",\r"
                                       "nor hold \"/\" or control characters!"},
    {Warning::GroupNameTaken,          "A group with this name already exists!"},
    {Warning::LabelTitleTaken,         "A label with this title already exists!"},
    {Warning::GroupsFolderUnreachable, "The groups folder cannot be reached!"},
    {Warning::GroupNotCreated,         "The group could not be created!"},
    {Warning::GroupNotRenamed,         "The group could not be renamed!"},
    {Warning::GroupNotDeleted,         "The group could not be deleted!"},
    {Warning::LabelNotSaved,           "The label could not be saved!"},
    {Warning::LabelNotDeleted,         "The label could not be deleted!"},
};
// clang-format on

constexpr std::string_view WarningText(Warning warning) {
  for (const WarningRow& row : kWarnings) {
    if (row.warning == warning) return row.text;
  }
  return {};
}

}  // namespace keyboard
