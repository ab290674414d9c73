// Drives tensimo-benchsim with an independent ADS client (npm ads-client 2.x
// in raw mode): handles for the three symbols, reads, writes that pin,
// read-back, cyclic subscriptions, release. Usage: node interop.js PATH_TO_TENSIMO_BENCHSIM
'use strict';

const { spawn } = require('child_process');
const assert = require('assert/strict');
const { Client } = require('ads-client');

const SYMBOLS = ['MAIN.Force_', 'MAIN.Force_ext_', 'MAIN.Stretch_'];
const SYMBOL_NOT_FOUND = 0x710;

let passed = 0;
let failed = 0;

async function check(name, body) {
  try {
    await body();
    passed += 1;
    console.log(`ok - ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`not ok - ${name}: ${error && error.message}`);
  }
}

// Starts the simulator on a free loopback port and resolves with the port it prints.
function startSimulator(executable) {
  return new Promise((resolve, reject) => {
    const child = spawn(executable, ['--bind', '127.0.0.1', '--port', '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let output = '';
    const timer = setTimeout(() => reject(new Error('simulator did not report its port')), 10000);
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`simulator exited with ${code}`)));
    child.stdout.on('data', (chunk) => {
      output += chunk.toString();
      const match = /listening on 127\.0\.0\.1:(\d+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve({ child, port: Number(match[1]) });
      }
    });
  });
}

function int16Buffer(value) {
  const buffer = Buffer.alloc(2);
  buffer.writeInt16LE(value, 0);
  return buffer;
}

async function run(port) {
  const client = new Client({
    targetAmsNetId: '127.0.0.1.1.1',
    targetAdsPort: 851,
    routerAddress: '127.0.0.1',
    routerTcpPort: port,
    // Both local fields set: the client sends no port-connect frame.
    localAmsNetId: '127.0.0.1.1.2',
    localAdsPort: 32750,
    rawClient: true,
    autoReconnect: false,
    timeoutDelay: 2000,
  });
  await client.connect();

  const handles = {};
  for (const symbol of SYMBOLS) {
    await check(`create handle ${symbol}`, async () => {
      const handle = await client.createVariableHandle(symbol);
      assert.ok(handle.handle > 0, 'handle is not 0');
      assert.equal(handle.size, 2);
      handles[symbol] = handle;
    });
  }
  await check('three different handles', async () => {
    const numbers = SYMBOLS.map((s) => handles[s].handle);
    assert.equal(new Set(numbers).size, 3);
  });
  await check('lower-case name gives the same handle', async () => {
    const handle = await client.createVariableHandle('main.force_');
    assert.equal(handle.handle, handles['MAIN.Force_'].handle);
    await client.deleteVariableHandle(handle);
  });

  // Raw values of the simulated test at the shipped calibration.
  const plausible = {
    'MAIN.Force_': [-20500, 100],
    'MAIN.Force_ext_': [-1000, 20500],
    'MAIN.Stretch_': [900, 5200],
  };
  for (const symbol of SYMBOLS) {
    await check(`read ${symbol}: two bytes, signed, plausible`, async () => {
      const data = await client.readRawByHandle(handles[symbol]);
      assert.equal(data.length, 2);
      const raw = data.readInt16LE(0);
      const [low, high] = plausible[symbol];
      assert.ok(raw >= low && raw <= high, `raw ${raw} outside ${low}..${high}`);
    });
  }

  const pinned = { 'MAIN.Force_': -1234, 'MAIN.Force_ext_': 4000, 'MAIN.Stretch_': 2164 };
  for (const symbol of SYMBOLS) {
    await check(`write ${symbol} pins ${pinned[symbol]}, read back`, async () => {
      await client.writeRawByHandle(handles[symbol], int16Buffer(pinned[symbol]));
      const first = await client.readRawByHandle(handles[symbol]);
      const second = await client.readRawByHandle(handles[symbol]);
      assert.equal(first.readInt16LE(0), pinned[symbol]);
      assert.equal(second.readInt16LE(0), pinned[symbol]);
    });
  }

  // Cyclic notifications: the cycle and max delay go on the wire in 100 ns
  // units, so the stamps come exactly one cycle apart.
  for (const cycleMs of [5, 20]) {
    await check(`subscription at ${cycleMs} ms receives every cycle`, async () => {
      const stamps = [];
      const subscription = await client.subscribeRaw(0xF005, handles['MAIN.Stretch_'].handle, 2,
        (data) => {
          assert.equal(data.value.length, 2);
          stamps.push(data.timestamp.getTime());
        }, cycleMs, false, 20);
      await new Promise((resolve) => setTimeout(resolve, 600));
      await client.unsubscribe(subscription);
      const expected = 600 / cycleMs;
      assert.ok(stamps.length >= expected * 0.7 && stamps.length <= expected + 2,
        `${stamps.length} samples, about ${expected} expected`);
      for (let i = 1; i < stamps.length; i += 1)
        assert.equal(stamps[i] - stamps[i - 1], cycleMs, `stamps ${i - 1} and ${i}`);
      assert.ok(Math.abs(stamps[0] - Date.now()) < 5000, 'stamped by the clock of now');
    });
  }

  for (const symbol of SYMBOLS) {
    await check(`release ${symbol}, then its handle is invalid`, async () => {
      await client.deleteVariableHandle(handles[symbol]);
      await assert.rejects(client.readRawByHandle(handles[symbol]), (error) => {
        const code = error && error.adsError && error.adsError.errorCode;
        return code === SYMBOL_NOT_FOUND || /0x710|symbol not found/i.test(String(error && error.message));
      });
    });
  }

  await check('unknown symbol is refused', async () => {
    await assert.rejects(client.createVariableHandle('MAIN.Nothing_'));
  });

  await client.disconnect();
}

async function main() {
  const executable = process.argv[2];
  if (!executable) {
    console.error('usage: node interop.js PATH_TO_TENSIMO_BENCHSIM');
    process.exit(2);
  }
  const { child, port } = await startSimulator(executable);
  child.removeAllListeners('exit');
  // Also when the client throws from inside its socket handler.
  process.on('exit', () => child.kill('SIGTERM'));
  try {
    await run(port);
  } catch (error) {
    failed += 1;
    console.log(`not ok - session: ${error && error.message}`);
  } finally {
    child.kill('SIGTERM');
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 && passed > 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
