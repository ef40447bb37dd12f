// Linked with --pre-js. The page's query-string key "remote-config" gives the address of the
// remote configuration document, as FOOTFALL_REMOTE_CONFIG_URL does on the desktop (it is handed
// over as that variable, so the same checks and log lines apply):
//   index.html?remote-config=http%3A%2F%2F127.0.0.1%3A8787%2Ffootfall%2Fremote_config.json
// The key is the page's, not the command line's: the game's option parser does not see it.
Module['footfallPageKeys'] = [].concat(Module['footfallPageKeys'] || [], 'remote-config');
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  if (typeof location === 'undefined' || typeof URLSearchParams === 'undefined' || typeof ENV !== 'object') return;
  var address = new URLSearchParams(location.search).get('remote-config');
  if (!address) return;
  ENV['FOOTFALL_REMOTE_CONFIG_URL'] = address;
  // A refused address is named by that variable: say where it came from first.
  out('Remote configuration address from the query string\'s remote-config, as FOOTFALL_REMOTE_CONFIG_URL');
});
