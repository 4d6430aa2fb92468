/* The key decoder for avr-gcc; ir_decoder.h says how to call it and
 * ir_decoder.inc is the same decoder in assembler, event for event.
 *
 * The capture interrupt times every edge of the receiver's output (idle
 * high, low during a mark) and queues each duration in counts of 32 us,
 * marked as a mark or a space. ir_decoder_poll() takes them one at a time:
 * it gives each its token, then keeps alive the frames of ir_keys.h that
 * have that token at that position. A space that no token takes, as long as
 * the pause between two frames, starts the next frame. When a mark completes
 * an alive frame, the frame is named once the silence after it is longer
 * than the widest of its spaces could be, so that a longer frame of another
 * remote that begins alike names nothing. */
#include "ir_decoder.h"

#include <avr/interrupt.h>
#include <avr/io.h>
#include <util/atomic.h>

#include "ir_keys.h"

#if IR_KEYS_FORMAT != 1
#error "ir_keys.h is of a format this decoder does not know"
#endif

/* The ATmega8 names some of Timer1's registers without the 1. */
#ifndef TIFR1
#define TIFR1 TIFR
#define TIMSK1 TIMSK
#define ICIE1 TICIE1
#endif

/* Timer1 runs at F_CPU / 256: a tick is a count at 8 MHz, half of one at 16. */
#define TICKS_PER_COUNT ((uint8_t)(F_CPU / 8000000UL))
#define MARK_BIT 0x8000u
#define LONGEST_COUNT 0x7FFFu
#define QUEUE_SIZE 32 /* a power of two */
#define NO_TOKEN 0xFF
#define NO_FRAME 0xFF
#define NO_KEY 0xFF
/* Alive bits: two frames per key (its frame and its alternate), then one per
 * repeat frame, of which there are at most as many as keys. */
#define ALIVE_BYTES ((3 * IR_KEY_COUNT + 7) / 8)

/* Written by the interrupts; the queue's tail only by ir_decoder_poll(). */
static volatile uint16_t queue[QUEUE_SIZE];
static volatile uint8_t queue_head;
static volatile uint8_t queue_tail;
static volatile uint8_t queue_lost; /* not 0: a duration found no room */
static volatile uint16_t last_edge;
static volatile uint8_t wraps; /* timer overflows since the last edge, up to 2 */

static uint8_t alive[ALIVE_BYTES];
static uint8_t position;            /* of the next duration in its frame */
static uint8_t pending = NO_FRAME;  /* a completed frame waiting for silence */
static uint16_t pending_wait;       /* the silence that names it, in ticks */
static uint8_t held_key = NO_KEY;
static uint8_t held_frame;          /* the frame that named the held key */
static uint8_t held_repeat;         /* its repeat frame's number, 0 for none */
static uint8_t pending_repeat;      /* the pending frame's key's repeat frame */
static uint16_t named_at;           /* Timer1 when a frame of it was named */
static ir_event events[2];
static uint8_t event_count;

ISR(TIMER1_OVF_vect) {
  if (wraps < 2) ++wraps;
}

ISR(TIMER1_CAPT_vect) {
  const uint16_t edge = ICR1;
  const uint8_t mark_ended = TCCR1B & (1 << ICES1);
  TCCR1B ^= 1 << ICES1;
  TIFR1 = 1 << ICF1; /* changing the edge can raise the flag */
  uint8_t overflows = wraps;
  /* An overflow still pending came before this edge when the capture lies
   * in the lower half of the timer's range. */
  if ((TIFR1 & (1 << TOV1)) && !(edge & 0x8000u)) {
    TIFR1 = 1 << TOV1;
    ++overflows;
  }
  wraps = 0;
  const uint16_t ticks = edge - last_edge;
  const uint8_t too_long = overflows > 1 || (overflows == 1 && edge >= last_edge);
  last_edge = edge;
  uint16_t counts = ticks;
  if (TICKS_PER_COUNT == 2) counts = (ticks >> 1) + (ticks & 1);
  if (too_long || counts > LONGEST_COUNT) counts = LONGEST_COUNT;
  if (mark_ended) counts |= MARK_BIT;
  const uint8_t next = (queue_head + 1) & (QUEUE_SIZE - 1);
  if (next == queue_tail) {
    queue_lost = 1;
    return;
  }
  queue[queue_head] = counts;
  queue_head = next;
}

void ir_decoder_init(void) {
  TCCR1A = 0;
  /* clk/256, the noise canceller, a falling edge (a mark's start) first. */
  TCCR1B = (1 << ICNC1) | (1 << CS12);
  TIFR1 = (1 << ICF1) | (1 << TOV1);
  TIMSK1 |= (1 << ICIE1) | (1 << TOIE1);
}

static uint16_t token_bound(uint8_t token, uint8_t high) {
  return pgm_read_word(&ir_token_table[2 * token + high]);
}

/* The token whose range holds `counts`, or NO_TOKEN. */
static uint8_t token_of(uint16_t counts) {
  for (uint8_t token = 0; token < IR_TOKEN_COUNT; ++token) {
    if (counts <= token_bound(token, 1)) {
      return counts >= token_bound(token, 0) ? token : NO_TOKEN;
    }
  }
  return NO_TOKEN;
}

static uint8_t packed_token(const uint8_t* frame, uint8_t at) {
  const uint8_t pair = pgm_read_byte(frame + at / 2);
  return at & 1 ? pair & 0x0F : pair >> 4;
}

/* Ignore mask `number` (from 1) of the mask table. */
static const uint8_t* mask_record(uint8_t number) {
  const uint8_t* record = ir_mask_table;
  while (--number) {
    const uint8_t size = 1 + pgm_read_byte(record);
    record += size + (size & 1);
  }
  return record;
}

static uint8_t is_ignored(uint8_t mask_number, uint8_t at) {
  if (mask_number == 0) return 0;
  const uint8_t* mask = mask_record(mask_number);
  return at / 8 < pgm_read_byte(mask) && (pgm_read_byte(mask + 1 + at / 8) >> (at & 7) & 1);
}

static void set_all_alive(uint8_t value) {
  for (uint8_t i = 0; i < ALIVE_BYTES; ++i) alive[i] = value;
}

static uint8_t any_alive(void) {
  uint8_t any = 0;
  for (uint8_t i = 0; i < ALIVE_BYTES; ++i) any |= alive[i];
  return any;
}

/* The first frame that the mark at this position completes. */
static const uint8_t* completed_frame;
static uint8_t completed_length;
static uint8_t completed_repeat;

/* One step of the walk over the alive bits. */
typedef struct {
  uint8_t* byte;
  uint8_t bit;
  uint8_t number;
} alive_walk;

/* Matches the walk's frame, then steps to the next. Inlined: it runs for
 * every frame at every duration. */
static inline __attribute__((always_inline)) void match_frame(
    alive_walk* walk, const uint8_t* frame, uint8_t length, uint8_t mask_number,
    uint8_t repeat_number, uint8_t is_mark, uint8_t at, uint8_t token) {
  if (*walk->byte & walk->bit) {
    uint8_t keep = at < length;
    if (keep) {
      const uint8_t pair = pgm_read_byte(frame + at / 2);
      keep = (at & 1 ? pair & 0x0F : pair >> 4) == token || is_ignored(mask_number, at);
    }
    if (!keep) {
      *walk->byte &= (uint8_t)~walk->bit;
    } else if (is_mark && length == at + 1 && pending == NO_FRAME) {
      pending = walk->number;
      completed_frame = frame;
      completed_length = length;
      completed_repeat = repeat_number;
    }
  }
  ++walk->number;
  walk->bit <<= 1;
  if (walk->bit == 0) {
    walk->bit = 1;
    ++walk->byte;
  }
}

/* Matches the token at this position against every frame, in the order of
 * their alive bits: each key's frame and alternate frame, then the repeat
 * frames. A record's size is rounded up to even. */
static void match(uint8_t is_mark, uint8_t token) {
  pending = NO_FRAME;
  if (!any_alive()) return;
  alive_walk walk = {alive, 1, 0};
  const uint8_t at = position;
  const uint8_t* record = ir_key_table;
  for (uint8_t length; (length = pgm_read_byte(record)) != 0;) {
    const uint8_t alternate_length = pgm_read_byte(record + 1);
    const uint8_t repeat_number = pgm_read_byte(record + 2);
    const uint8_t mask_number = pgm_read_byte(record + 3);
    const uint8_t* frame = record + 4;
    const uint8_t* alternate = frame + (length + 1) / 2;
    match_frame(&walk, frame, length, mask_number, repeat_number, is_mark, at, token);
    match_frame(&walk, alternate, alternate_length, mask_number, repeat_number, is_mark, at,
                token);
    const uint16_t size = 4 + (length + 1) / 2 + (alternate_length + 1) / 2;
    record += size + (size & 1);
  }
  record = ir_repeat_table;
  for (uint8_t length; (length = pgm_read_byte(record)) != 0;) {
    match_frame(&walk, record + 1, length, 0, 0, is_mark, at, token);
    const uint8_t size = 1 + (length + 1) / 2;
    record += size + (size & 1);
  }
}

/* The silence, in ticks, after which a completed frame is named: longer
 * than the widest of its spaces after the leader's (or than the leader's
 * space when it has no other) could be. */
static uint16_t end_wait(const uint8_t* frame, uint8_t length) {
  if (length < 3) return 0;
  uint8_t widest = packed_token(frame, 1);
  if (length > 3) {
    widest = 0;
    for (uint8_t at = 3; at < length; at += 2) {
      const uint8_t token = packed_token(frame, at);
      if (token > widest) widest = token;
    }
  }
  const uint16_t high = token_bound(widest, 1);
  return high > IR_MARK_STRETCH ? (high - IR_MARK_STRETCH) * TICKS_PER_COUNT : 0;
}

static void add_event(uint8_t kind, uint8_t key) {
  events[event_count].kind = kind;
  events[event_count].key = key;
  ++event_count;
}

/* The pending frame is named: a press, or the held key held. */
static void name_pending(uint16_t now) {
  const uint8_t frame = pending;
  pending = NO_FRAME;
  set_all_alive(0);
  if (frame >= 2 * IR_KEY_COUNT) {
    if (held_key == NO_KEY || held_repeat != frame - 2 * IR_KEY_COUNT + 1) return;
    add_event(IR_HELD, held_key);
  } else if (frame == held_frame && held_key != NO_KEY && held_repeat == 0) {
    add_event(IR_HELD, held_key);
  } else {
    if (held_key != NO_KEY) add_event(IR_RELEASED, held_key);
    held_key = frame / 2;
    held_frame = frame;
    held_repeat = pending_repeat;
    add_event(IR_PRESSED, held_key);
  }
  named_at = now;
}

static void take_duration(uint16_t entry, uint16_t now) {
  const uint8_t is_mark = (entry & MARK_BIT) != 0;
  uint16_t counts = entry & LONGEST_COUNT;
  if (pending != NO_FRAME && counts * TICKS_PER_COUNT >= pending_wait) name_pending(now);
  pending = NO_FRAME;
  if (is_mark) {
    counts = counts > IR_MARK_STRETCH ? counts - IR_MARK_STRETCH : 0;
  } else {
    counts += IR_MARK_STRETCH;
  }
  const uint8_t token = token_of(counts);
  if (token == NO_TOKEN) {
    const uint8_t pause = !is_mark && counts > token_bound(IR_TOKEN_COUNT - 1, 1);
    set_all_alive(pause ? 0xFF : 0);
    position = 0;
    return;
  }
  match(is_mark, token);
  if (position < 255) ++position;
  if (pending != NO_FRAME) {
    pending_wait = end_wait(completed_frame, completed_length);
    pending_repeat = completed_repeat;
  }
}

ir_event ir_decoder_poll(void) {
  uint16_t now;
  uint16_t silence;
  uint8_t waiting;
  uint16_t entry = 0;
  ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
    now = TCNT1;
    silence = now - last_edge;
    waiting = queue_head != queue_tail;
    if (waiting) entry = queue[queue_tail];
  }
  if (queue_lost) {
    queue_lost = 0;
    set_all_alive(0);
    pending = NO_FRAME;
  }
  if (event_count == 0) {
    if (waiting) {
      take_duration(entry, now);
      queue_tail = (queue_tail + 1) & (QUEUE_SIZE - 1);
    } else if (pending != NO_FRAME && silence >= pending_wait) {
      name_pending(now);
    }
    if (event_count == 0 && held_key != NO_KEY &&
        (uint16_t)(now - named_at) >= IR_REPEAT_GAP * TICKS_PER_COUNT) {
      add_event(IR_RELEASED, held_key);
      held_key = NO_KEY;
    }
  }
  ir_event event = {IR_NONE, 0};
  if (event_count) {
    event = events[0];
    events[0] = events[1];
    --event_count;
  }
  return event;
}
