// Reads recording sheets of the demo database in Debian's chromium, as a reader sees them:
// the stylesheet lays the page out, the occurrence columns stand side by side, and the
// Windows-1252 page shows its umlauts and "ß" as written.
//
//   node report_page_test.mjs WRITE_DEMO_PAGE
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const writer = process.argv[2];
if (!writer) {
  console.error('usage: node report_page_test.mjs WRITE_DEMO_PAGE');
  process.exit(2);
}

// The demo samples read here, the variant written and what their pages must show.
const sheets = [
  {
    sample: 'TAMSEL0000000001', variant: '1', left: 2, right: 2,
    texts: ['Schwarzes Moor (Fladungen, Landkreis Rhön-Grabfeld)', 'Hans Müller;Petra Schäfer, Feldbeobachtung',
            'Drosera rotundifolia (Rundblättriger Sonnentau)', 'Vaccinium oxycoccos (Gewöhnliche Moosbeere)',
            'nicht präferierte Taxa 0'],
  },
  {
    sample: 'TAMSEL0000000004', variant: '0', left: 2, right: 1,
    texts: ['A.-L. Groß;Jürgen Weiß, Feldbeobachtung', 'Dosenmoor'],
  },
];

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-browser-'));
let context;
let failures = 0;
try {
  context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  const page = await context.newPage();
  for (const sheet of sheets) {
    const name = `${sheet.sample} variant ${sheet.variant}`;
    try {
      const home = path.join(scratch, `home-${sheet.sample}`);
      const written = execFileSync(writer, [home, sheet.sample, sheet.variant], { encoding: 'utf8' }).trim();
      const bytes = fs.readFileSync(written);
      assert.notDeepEqual([...bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'the page starts with a byte-order mark');
      assert.ok(fs.existsSync(path.join(path.dirname(written), 'protokol.css')), 'no stylesheet beside the page');

      await page.goto(pathToFileURL(written).href);
      const seen = await page.evaluate(() => {
        const box = (element) => {
          const r = element.getBoundingClientRect();
          return { left: r.left, right: r.right, top: r.top, width: r.width };
        };
        const seite = document.getElementById('Seite');
        const samples = document.getElementById('Samples1');
        const left = [...document.querySelectorAll('#ColumnLeft p')];
        const right = [...document.querySelectorAll('#ColumnRight p')];
        return {
          charset: document.characterSet,
          text: document.body.innerText,
          viewport: document.documentElement.clientWidth,
          seiteWidth: getComputedStyle(seite).width,
          seite: box(seite),
          samplesWidth: getComputedStyle(samples).width,
          samples: box(samples),
          headingSize: getComputedStyle(seite.querySelector('h1')).fontSize,
          columnLeft: box(document.getElementById('ColumnLeft')),
          leftCount: left.length,
          rightCount: right.length,
          firstLeft: left.length ? box(left[0]) : null,
          firstRight: right.length ? box(right[0]) : null,
        };
      });

      assert.equal(seen.charset.toLowerCase(), 'windows-1252', 'the page is not read in Windows-1252');
      // The stylesheet applies: a centred block 760px wide, headings at the size of the text.
      assert.equal(seen.seiteWidth, '760px');
      assert.ok(Math.abs(seen.seite.left - (seen.viewport - seen.seite.right)) <= 1,
                `page block not centred: ${JSON.stringify(seen.seite)} in ${seen.viewport}`);
      assert.ok(seen.seite.left > 100, 'page block stands at the left edge');
      assert.equal(seen.samplesWidth, '760px');
      assert.ok(Math.abs(seen.samples.left - (seen.viewport - seen.samples.right)) <= 1, 'occurrence block not centred');
      assert.ok(Math.abs(parseFloat(seen.headingSize) - 16) < 0.1, `heading of ${seen.headingSize}, not the text's size`);
      // The two columns stand side by side: the right one begins beside the left one, on the same line.
      assert.equal(seen.leftCount, sheet.left);
      assert.equal(seen.rightCount, sheet.right);
      assert.ok(seen.firstRight.left >= seen.columnLeft.right,
                `right column not beside the left one: ${JSON.stringify(seen.firstRight)} / ${JSON.stringify(seen.columnLeft)}`);
      assert.ok(Math.abs(seen.firstRight.top - seen.firstLeft.top) <= 1, 'the columns do not start on the same line');
      // Umlauts and "ß" read as written, nothing replaced or misread.
      for (const text of sheet.texts)
        assert.ok(seen.text.includes(text), `"${text}" not on the page:\n${seen.text}`);
      assert.ok(!/[\uFFFD\u00C3]/.test(seen.text), 'replacement or misread characters on the page');
      console.log(`ok - ${name}`);
    } catch (error) {
      failures += 1;
      console.log(`not ok - ${name}\n${error.stack ?? error}`);
    }
  }
} finally {
  if (context)
    await context.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}
process.exit(failures === 0 ? 0 : 1);
