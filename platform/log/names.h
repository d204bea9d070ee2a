#pragma once
// Key and axis names: aliases looked up before any name, a pool of unique
// name copies, and the loose compare that name lookups use.

// 1 when added; 0 when the name already is an alias (the first one stays)
// or memory runs out, each logged.
int alias_add(const char* alias, const char* target);
// The target of the alias of exactly that name, else the name itself.
// One step only: a target is not resolved again.
const char* alias_resolve(const char* name);

// The one stored copy of the text (equal texts give the same pointer), or
// null when memory runs out. Never freed.
const char* name_intern(const char* text);

// strcmp-like, with blanks, tabs and '_' equal and case ignored.
int name_compare_loose(const char* a, const char* b);
