// require('akkharin') in CommonJS: createAkkharin is asynchronous anyway, so it loads the ES module
// on its first call.
'use strict';

async function createAkkharin(settings) {
  const { createAkkharin: create } = await import('./node.js');
  return create(settings);
}

module.exports = { createAkkharin, default: createAkkharin };
