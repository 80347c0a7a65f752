// The user guide's picture of a recording sheet: the demo sample's page as headless chromium
// draws it, and the check that holds a committed picture against a fresh drawing.
//
// Pixels differ between chromium versions (anti-aliasing, hinting), so the check compares no
// pixels. It holds what the picture is meant to show:
//   - it was drawn by this test (a text chunk the test writes), from the very page and
//     stylesheet that the report command writes today (their SHA-256 is in another chunk), so
//     a change of the report, the stylesheet or the demo data asks for a new picture;
//   - it is the same size as a fresh drawing (the width exactly, the height within 10%);
//   - it shows the same layout: the same text lines, each within a few pixels of where the
//     fresh drawing has it (as a share of the height), with the same blocks of text on it
//     (one for a header line, two side by side for a line of the two occurrence columns),
//     each block beginning within a few pixels of the fresh one's.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import zlib from 'node:zlib';

export const pictureSheet = { sample: 'TAMSEL0000000001', variant: '1' };
export const regenerateCommand =
  'cmake --build --preset default --target write_demo_page && sh tests/browser/run_browser_test.sh ' +
  'build/tests/browser/node build/bin/write_demo_page --write-picture docs/aufnahmeprotokoll.png';

const kSoftware = 'Tamsel tests/browser/report_page_test.mjs';
const kSheetKeyword = 'Tamsel-Sheet';
const kWidth = 820;
const kMarginBelow = 16;
// Tolerances of the layout comparison.
const kHeightShare = 0.10;
const kLineShare = 0.02;
const kEdgePixels = 6;
// A pixel darker than this in any channel is ink; a gap in a line this wide separates blocks.
const kInk = 160;
const kBlockGap = 40;

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

// A PNG chunk's CRC-32. Node has zlib.crc32 from 20.15 on; Debian 12's Node 18 lacks it, and
// there the table form of the same polynomial (PNG specification, annex D) stands in.
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k)
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
export function tableCrc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes)
    c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
const crc32 = typeof zlib.crc32 === 'function' ? zlib.crc32 : tableCrc32;

function chunk(type, data) {
  const typeAndData = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typeAndData));
  return Buffer.concat([length, typeAndData, crc]);
}

// The PNG's chunks as [type, data] pairs; throws on anything that is not a whole PNG.
function chunks(png) {
  if (png.length < kSignature.length || !png.subarray(0, 8).equals(kSignature))
    throw new Error('not a PNG file');
  const result = [];
  for (let at = 8; at < png.length;) {
    if (at + 12 > png.length)
      throw new Error('PNG file cut short');
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const end = at + 12 + length;
    if (end > png.length)
      throw new Error(`PNG chunk ${type} cut short`);
    if (crc32(png.subarray(at + 4, at + 8 + length)) !== png.readUInt32BE(at + 8 + length))
      throw new Error(`PNG chunk ${type} damaged`);
    result.push([type, png.subarray(at + 8, at + 8 + length)]);
    at = end;
    if (type === 'IEND')
      break;
  }
  if (result.length === 0 || result[0][0] !== 'IHDR' || result[result.length - 1][0] !== 'IEND')
    throw new Error('PNG file without its header or end');
  return result;
}

// The PNG with tEXt chunks for the given keywords added right behind its header.
export function withTexts(png, texts) {
  const all = chunks(png);
  const added = Object.entries(texts).map(([keyword, text]) =>
    chunk('tEXt', Buffer.concat([Buffer.from(keyword, 'latin1'), Buffer.from([0]), Buffer.from(text, 'latin1')])));
  const rest = png.subarray(8 + 12 + all[0][1].length);
  return Buffer.concat([png.subarray(0, 8 + 12 + all[0][1].length), ...added, rest]);
}

// The PNG without its tEXt chunks.
export function withoutTexts(png) {
  const kept = chunks(png).filter(([type]) => type !== 'tEXt').map(([type, data]) => chunk(type, data));
  return Buffer.concat([kSignature, ...kept]);
}

// The PNG carrying the tEXt chunks of another: the marks of one picture on the pixels of another.
export function withTextsOf(png, marked) {
  return withTexts(withoutTexts(png), texts(marked));
}

export function pictureSize(png) {
  const header = chunks(png)[0][1];
  return { width: header.readUInt32BE(0), height: header.readUInt32BE(4) };
}

export function texts(png) {
  const result = {};
  for (const [type, data] of chunks(png)) {
    if (type !== 'tEXt')
      continue;
    const zero = data.indexOf(0);
    if (zero > 0)
      result[data.toString('latin1', 0, zero)] = data.toString('latin1', zero + 1);
  }
  return result;
}

// What the picture is drawn from: the page file, its stylesheet, the sample, the width.
function sheetDigest(pagePath) {
  const hash = crypto.createHash('sha256');
  hash.update(`${pictureSheet.sample} ${pictureSheet.variant} ${kWidth}\n`);
  hash.update(fs.readFileSync(pagePath));
  hash.update('\n');
  hash.update(fs.readFileSync(path.join(path.dirname(pagePath), 'protokol.css')));
  return hash.digest('hex');
}

// The picture of the page at pagePath: the whole page at a width of 820 pixels, as a reader's
// window a little wider than the 760-pixel page shows it, and just high enough to hold it.
export async function drawPicture(context, pagePath) {
  const page = await context.newPage();
  try {
    await page.setViewportSize({ width: kWidth, height: 100 });
    await page.goto(pathToFileURL(pagePath).href, { waitUntil: 'load' });
    // The floating left column may reach below the page's own end: the window ends a little
    // below whatever is drawn lowest.
    const bottom = await page.evaluate(() =>
      Math.max(...[...document.body.querySelectorAll('*')].map((e) => e.getBoundingClientRect().bottom)));
    await page.setViewportSize({ width: kWidth, height: Math.ceil(bottom) + kMarginBelow });
    const png = await page.screenshot({ type: 'png', animations: 'disabled', caret: 'hide' });
    return withTexts(png, {
      Software: kSoftware,
      Title: `Aufnahmeprotokoll ${pictureSheet.sample} (Variante ${pictureSheet.variant})`,
      [kSheetKeyword]: sheetDigest(pagePath),
    });
  } finally {
    await page.close();
  }
}

// The picture's size, its share of ink and its text lines, each with the left edges of its
// blocks of text; read by chromium's own PNG decoder.
async function layout(context, png) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async ({ data, ink, blockGap }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
      const context2d = canvas.getContext('2d');
      context2d.drawImage(image, 0, 0);
      const { width, height } = canvas;
      const pixels = context2d.getImageData(0, 0, width, height).data;
      const isInk = (x, y) => {
        const i = (y * width + x) * 4;
        return pixels[i] < ink || pixels[i + 1] < ink || pixels[i + 2] < ink;
      };
      let inked = 0;
      const rowInk = [];
      for (let y = 0; y < height; ++y) {
        let count = 0;
        for (let x = 0; x < width; ++x)
          count += isInk(x, y) ? 1 : 0;
        rowInk.push(count);
        inked += count;
      }
      // A line is a run of inked rows; a single blank row inside it (between a letter and its
      // accent) does not end it.
      const lines = [];
      for (let y = 0; y < height;) {
        if (rowInk[y] === 0) {
          ++y;
          continue;
        }
        const top = y;
        while (y < height && (rowInk[y] > 0 || (y + 1 < height && rowInk[y + 1] > 0 && rowInk[y - 1] > 0)))
          ++y;
        const bottom = y;
        const blocks = [];
        let lastInk = -Infinity;
        for (let x = 0; x < width; ++x) {
          let column = false;
          for (let row = top; row < bottom && !column; ++row)
            column = isInk(x, row);
          if (!column)
            continue;
          if (x - lastInk > blockGap)
            blocks.push(x);
          lastInk = x;
        }
        lines.push({ top, bottom, blocks });
      }
      return { width, height, inkShare: inked / (width * height), lines };
    }, { data: png.toString('base64'), ink: kInk, blockGap: kBlockGap });
  } finally {
    await page.close();
  }
}

function fail(message) {
  throw new Error(`${message}\nmake it anew: ${regenerateCommand}`);
}

// Holds the committed picture against a fresh drawing of the same page (see the head of this file).
export async function checkPicture(context, committed, fresh) {
  const committedTexts = texts(committed);
  if (committedTexts.Software !== kSoftware)
    fail(`the picture was not drawn by the browser test (Software: ${committedTexts.Software ?? 'none'})`);
  if (committedTexts[kSheetKeyword] !== texts(fresh)[kSheetKeyword])
    fail('the recording sheet or its stylesheet has changed since the picture was drawn');

  const want = await layout(context, fresh);
  const have = await layout(context, committed);
  const describe = (l) => l.lines.map((line) => `${line.top}-${line.bottom}: ${line.blocks.join(' ')}`).join('\n');
  const differ = (what) => fail(`${what}\npicture:\n${describe(have)}\nfresh drawing:\n${describe(want)}`);
  if (have.width !== want.width)
    differ(`the picture is ${have.width} pixels wide, a fresh drawing ${want.width}`);
  if (Math.abs(have.height - want.height) > kHeightShare * want.height)
    differ(`the picture is ${have.height} pixels high, a fresh drawing ${want.height}`);
  if (!(have.inkShare > 0.005))
    differ(`the picture is nearly empty (${(have.inkShare * 100).toFixed(2)}% ink)`);
  if (have.lines.length !== want.lines.length)
    differ(`the picture shows ${have.lines.length} lines of text, a fresh drawing ${want.lines.length}`);
  for (let i = 0; i < want.lines.length; ++i) {
    const [h, w] = [have.lines[i], want.lines[i]];
    if (Math.abs(h.top / have.height - w.top / want.height) > kLineShare)
      differ(`line ${i + 1} stands at ${h.top} of ${have.height}, in a fresh drawing at ${w.top} of ${want.height}`);
    if (h.blocks.length !== w.blocks.length)
      differ(`line ${i + 1} has ${h.blocks.length} blocks of text, in a fresh drawing ${w.blocks.length}`);
    for (let b = 0; b < w.blocks.length; ++b) {
      if (Math.abs(h.blocks[b] - w.blocks[b]) > kEdgePixels)
        differ(`block ${b + 1} of line ${i + 1} begins at ${h.blocks[b]}, in a fresh drawing at ${w.blocks[b]}`);
    }
  }
}
