#pragma once
// The hooks through which the lower floors (readers, decode, caches, playlist,
// settings, model) reach the services above them. The start-up installs them
// once, before any worker starts; the close removes the ones that point at
// objects it is about to destroy.
class PlaylistManager;
class RAMCache;

// Installs every hook over the playlist and the RAM cache (may be null: the
// memory rules then leave the cache out).
void InstallServiceHooks(PlaylistManager& playlist, RAMCache* ram_cache);

// Puts back the empty hooks of everything InstallServiceHooks pointed at the
// playlist or the cache, so nothing is reached through them afterwards.
void RemoveServiceHooks();
