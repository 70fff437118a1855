#pragma once
// The pictures of the notes made into textures on the main thread, from what
// the note-images thread and the small-picture loader finished.

// Once per tick: what the note-images thread finished is applied (pictures
// attached to rows, at most two thumbnails made into textures).
void UploadImageTextures();
