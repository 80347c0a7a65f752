// Reads recording sheets of the demo database in Debian's chromium, as a reader sees them:
// the stylesheet lays the page out, the occurrence columns stand side by side, and the
// Windows-1252 page shows its umlauts and "ß" as written.
//
// It also draws the user guide's picture of a recording sheet from the same page: with
// --write-picture it writes that picture, with --picture it holds a committed picture against
// a fresh drawing (see picture.mjs for how, and why it is tolerant).
//
//   node report_page_test.mjs WRITE_DEMO_PAGE [--picture PNG] [--write-picture PNG]
import { chromium } from 'playwright-core';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';
import {
  checkPicture, drawPicture, pictureSheet, pictureSize, tableCrc32, texts, withTexts, withTextsOf, withoutTexts,
} from './picture.mjs';

const usage = 'usage: node report_page_test.mjs WRITE_DEMO_PAGE [--picture PNG] [--write-picture PNG]';
const options = { picture: null, writePicture: null };
const positional = [];
for (let i = 2; i < process.argv.length; ++i) {
  const arg = process.argv[i];
  if (arg === '--picture' || arg === '--write-picture') {
    const value = process.argv[++i];
    if (!value) {
      console.error(usage);
      process.exit(2);
    }
    options[arg === '--picture' ? 'picture' : 'writePicture'] = value;
  } else {
    positional.push(arg);
  }
}
const writer = positional[0];
if (!writer || positional.length > 1) {
  console.error(usage);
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

// Pictures that the picture check must refuse, each held against the fresh drawing.
async function checkPictureFaults(written, fresh) {
  const otherPage = execFileSync(writer, [path.join(scratch, 'home-other'), 'TAMSEL0000000004', '0'],
                                 { encoding: 'utf8' }).trim();
  const unstyled = path.join(scratch, 'unstyled');
  fs.mkdirSync(unstyled);
  fs.copyFileSync(written, path.join(unstyled, path.basename(written)));
  fs.writeFileSync(path.join(unstyled, 'protokol.css'), '');
  const moved = path.join(scratch, 'moved');
  fs.mkdirSync(moved);
  fs.copyFileSync(written, path.join(moved, path.basename(written)));
  fs.writeFileSync(path.join(moved, 'protokol.css'),
                   fs.readFileSync(path.join(path.dirname(written), 'protokol.css'), 'latin1') +
                   '\r\ndiv#ColumnRight { margin-left: 26em }\r\n', 'latin1');
  const blankPage = await context.newPage();
  await blankPage.setViewportSize(pictureSize(fresh));
  const blank = await blankPage.screenshot({ type: 'png' });
  await blankPage.close();

  const faults = [
    { name: 'a picture that the test did not draw', picture: withoutTexts(fresh), refused: /not drawn by the browser test/ },
    { name: 'a picture of an earlier page', picture: withTexts(withoutTexts(fresh), { ...texts(fresh), 'Tamsel-Sheet': '0'.repeat(64) }),
      refused: /has changed since the picture was drawn/ },
    { name: 'a blank picture of the right size', picture: withTextsOf(blank, fresh), refused: /nearly empty/ },
    { name: 'the page without its stylesheet', picture: withTextsOf(await drawPicture(context, path.join(unstyled, path.basename(written))), fresh),
      refused: /pixels wide|pixels high|lines of text|stands at|blocks of text|begins at/ },
    { name: 'the right column 3em further right', picture: withTextsOf(await drawPicture(context, path.join(moved, path.basename(written))), fresh),
      refused: /block 2 of line 7 begins at/ },
    { name: 'another sample\'s page', picture: withTextsOf(await drawPicture(context, otherPage), fresh),
      refused: /pixels high|lines of text|stands at|blocks of text|begins at/ },
  ];
  let failed = 0;
  for (const fault of faults) {
    try {
      await assert.rejects(checkPicture(context, fault.picture, fresh), (error) => {
        assert.match(error.message, fault.refused);
        assert.match(error.message, /make it anew: /);
        return true;
      });
      console.log(`ok - picture check refuses ${fault.name}`);
    } catch (error) {
      failed += 1;
      console.log(`not ok - picture check refuses ${fault.name}\n${error.stack ?? error}`);
    }
  }
  return failed;
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tamsel-browser-'));
let context;
let failures = 0;
try {
  context = await chromium.launchPersistentContext(path.join(scratch, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1280, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--disable-background-networking',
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

  if (options.picture || options.writePicture) {
    const name = `picture of ${pictureSheet.sample} variant ${pictureSheet.variant}`;
    try {
      const home = path.join(scratch, 'home-picture');
      const written = execFileSync(writer, [home, pictureSheet.sample, pictureSheet.variant], { encoding: 'utf8' }).trim();
      const fresh = await drawPicture(context, written);
      // Where Node has zlib's CRC-32, the table that stands in for it elsewhere must agree.
      if (typeof zlib.crc32 === 'function')
        assert.equal(tableCrc32(fresh), zlib.crc32(fresh), 'the table CRC-32 differs from zlib\'s');
      if (options.writePicture) {
        fs.writeFileSync(options.writePicture, fresh);
        console.log(`ok - ${name} written to ${options.writePicture}`);
      } else {
        await checkPicture(context, fs.readFileSync(options.picture), fresh);
        console.log(`ok - ${name} matches ${options.picture}`);
        failures += await checkPictureFaults(written, fresh);
      }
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
