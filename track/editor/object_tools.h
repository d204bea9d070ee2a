#pragma once
// The editor's object tools: timing gates, billboards, statues and decals
// are picked with the edit button, dragged while it is held, and deleted
// or copied by keys. All act at the ground point under the pointer.
// Gates and statues stay as they are on a locked terrain; billboards and
// decals change regardless.

// Presses.
void editor_gate_pick();
void editor_billboard_pick();
void editor_statue_pick();
void editor_decal_pick();

// One step of the Decals mode while the edit button is held (the object
// modes' step is editor_object_tool_step).
void editor_decal_drag();

// Keys.
void editor_billboard_delete();
void editor_statue_delete();
void editor_statue_duplicate();
// Adds one decal after the selected one: at the pointer (along 0) or one
// stroke step from the selected toward the pointer (along 1).
void editor_decal_place(int along);
// Removes every decal within r of the pointer (0 means 0.5 ft).
void editor_decals_delete_radius(float r);
