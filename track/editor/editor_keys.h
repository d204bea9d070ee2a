#pragma once
// The editor's keyboard and buttons beyond editor_key: the codes the main
// loop resolves at start-up, the undo step, and the view losing its input.

// Key codes of the edit button ("cursor-left"), the pan button
// ("cursor-right") and the arrows; 0 for a key the platform lacks.
struct editor_key_codes {
    int edit = 0, pan = 0, left = 0, right = 0, up = 0, down = 0;
};
void editor_set_keys(const editor_key_codes& codes);

// Steps back one undo level: heights and shading as at the commit before
// the newest; "No more undo levels!" when only one is left.
void editor_undo();

// The view stopped getting input (a menu opened, or the editor view was
// left): a held edit button acts as released and panning stops, since
// their releases may never arrive.
void editor_input_lost();
