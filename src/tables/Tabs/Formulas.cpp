/*
 * Lists the Formulas tab entries as one static list built on first use. Each function-category
 * menu, at the top level or under More Functions, takes a copy of the same one-item list. So every
 * category is reached by its own letter and then F.
 */
#include "tables/Tabs/Tabs.h"

// The Formulas tab: the function library, defined names, formula auditing and calculation.

namespace velmora {
namespace {

// Every function-category menu letters only this item; its functions are left unlettered.
const std::vector<Shortcut>& insertFunction() {
  // Its only row is lettered F, which the tab's own Insert Function command also uses one level
  // up. The two names differ by the trailing dots.
  static const std::vector<Shortcut> list{
      command("F", "Insert Function..."),
  };
  return list;
}

}  // namespace

const std::vector<Shortcut>& formulasShortcuts() {
  // Thirteen menus copy insertFunction: seven at this level and six under More Functions. For
  // example, Q, then S, then F runs Insert Function... from Statistical. Remove Arrows and
  // Error-checking repeat their own letter for their first item, so A then A removes all arrows.
  // Auto-sum's More Functions... item is a command, separate from the More Functions menu under Q.
  static const std::vector<Shortcut> list{
      command("F", "Insert Function"),
      menu("U", "Auto-sum",
           {
               command("S", "Sum"),
               command("A", "Average"),
               command("C", "Count Numbers"),
               command("M", "Max."),
               command("I", "Min."),
               command("F", "More Functions..."),
           }),
      menu("R", "Recently Used", insertFunction()),
      menu("I", "Financial", insertFunction()),
      menu("L", "Logical", insertFunction()),
      menu("T", "Text", insertFunction()),
      menu("E", "Date & Time", insertFunction()),
      menu("O", "Lookup & Reference", insertFunction()),
      menu("G", "Maths & Trig", insertFunction()),
      menu("Q", "More Functions",
           {
               menu("S", "Statistical", insertFunction()),
               menu("E", "Engineering", insertFunction()),
               menu("C", "Cube", insertFunction()),
               menu("I", "Information", insertFunction()),
               menu("M", "Compatibility", insertFunction()),
               menu("W", "Web", insertFunction()),
           }),
      command("N", "Name Manager"),
      menu("M", "Define Name",
           {
               command("D", "Define Name..."),
               command("A", "Apply Names..."),
           }),
      unlistedMenu("S", "Use in Formula"),
      command("C", "Create from Selection"),
      command("P", "Trace Precedents"),
      command("D", "Trace Dependents"),
      menu("A", "Remove Arrows",
           {
               command("A", "Remove Arrows"),
               command("P", "Remove Precedent Arrows"),
               command("D", "Remove Dependent Arrows"),
           }),
      command("H", "Show Formulas"),
      menu("K", "Error-checking",
           {
               command("K", "Error-checking..."),
               command("E", "Trace Error"),
               unlistedMenu("C", "Circular References"),
           }),
      menu("X", "Calculation Options",
           {
               command("A", "Automatic"),
               command("E", "Partial"),
               command("M", "Manual"),
           }),
      command("B", "Calculate Now"),
      command("J", "Calculate Sheet"),
  };
  return list;
}

}  // namespace velmora
