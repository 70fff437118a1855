#pragma once
// Once per tick: the notes kept from removed rows go back to the first row
// that shows the same media again, however that row came (panel, drop,
// automation, command line, a playlist file).
void ReturnKeptNotes();
