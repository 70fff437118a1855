// Speaks to the fake ftrack site with the vendor's own API client: signs in
// (server information and schemas), queries as the player does, creates a
// note and sets a status. Prints one JSON line of what it read; any refusal
// ends it with status 1 and the reason on stderr.
// Usage: node ftrack_vendor_client.cjs <module dir> <site URL> <API user> <API key>
const [moduleDir, serverUrl, apiUser, apiKey] = process.argv.slice(2);
const { Session } = require(moduleDir);

async function main() {
  const session = new Session(serverUrl, apiUser, apiKey, { autoConnectEventHub: false });
  await session.initializing;
  const projects = await session.query('select id, name, full_name from Project where status is "active" order by full_name');
  const versions = await session.query(
    'select id, version, asset.name, asset.parent.name, status.name, components.name, ' +
      'components.component_locations.location.name from AssetVersion where id in ("dd01", "dd02")');
  const location = await session.query('select id, name from Location where name is "ftrack.server"');
  const note = await session.create("Note", { content: "From the vendor's client", parent_id: "dd02", parent_type: "AssetVersion" });
  await session.update("AssetVersion", ["dd02"], { status_id: "aa03" });
  console.log(JSON.stringify({
    server_version: session.serverVersion,
    projects: projects.data.map((p) => p.full_name),
    versions: versions.data.map((v) => [v.id, v.asset.name, v.asset.parent.name, v.status.name,
      v.components.map((c) => c.name + "@" + c.component_locations.map((l) => l.location.name).join("+"))]),
    location: location.data.map((l) => l.id),
    note: typeof note.data.id,
  }));
}

main().catch((error) => {
  console.error(String(error && (error.message || error.errorCode || error)));
  process.exit(1);
});
