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
#define NO_MARK 0xFF /* a key's marks stored with its spaces */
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
static uint8_t widest_space;        /* token of this frame's widest space after the leader's */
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

/* The state of the walk over the alive bits, one frame after the other. */
typedef struct {
  uint8_t* byte;
  uint8_t bit;
  uint8_t number;
  uint8_t at;     /* the position matched */
  uint8_t token;  /* the token there */
  uint8_t is_mark;
} walk_state;

/* Whether the frame of `length` keeps alive: positions before `shared`
 * share the fate of the key before's frame; from there on its packed tokens
 * start at `tokens`, its spaces alone when all its marks are token `marks`.
 * The record's mask and repeat frame numbers are read only when needed. */
static inline __attribute__((always_inline)) uint8_t match_frame(
    walk_state* walk, const uint8_t* record, const uint8_t* tokens, uint8_t length,
    uint8_t shared, uint8_t marks, uint8_t previous_keep) {
  uint8_t keep = 0;
  if (*walk->byte & walk->bit) {
    const uint8_t at = walk->at;
    if (at < shared) {
      keep = previous_keep;
    } else if (at < length) {
      uint8_t offset = at - shared;
      uint8_t expected = marks;
      if (marks == NO_MARK || (at & 1)) {
        if (marks != NO_MARK) offset /= 2;
        const uint8_t pair = pgm_read_byte(tokens + offset / 2);
        expected = offset & 1 ? pair & 0x0F : pair >> 4;
      }
      keep = expected == walk->token || (record && is_ignored(pgm_read_byte(record + 3), at));
    }
    if (!keep) {
      *walk->byte &= (uint8_t)~walk->bit;
    } else if (walk->is_mark && length == at + 1 && pending == NO_FRAME) {
      pending = walk->number;
      pending_repeat = record ? pgm_read_byte(record + 2) : 0;
    }
  }
  ++walk->number;
  walk->bit <<= 1;
  if (walk->bit == 0) {
    walk->bit = 1;
    ++walk->byte;
  }
  return keep;
}

static const uint8_t* even(const uint8_t* record, uint16_t size) {
  return record + size + (size & 1);
}

/* Matches the token at this position against every frame, in the order of
 * their alive bits: each key's frame and alternate frame, then the repeat
 * frames. A key's frame begins with `shared` tokens of the key before's, so
 * those positions share its fate. */
static void match(uint8_t is_mark, uint8_t token) {
  pending = NO_FRAME;
  if (!any_alive()) return;
  walk_state walk = {alive, 1, 0, position, token, is_mark};
  uint8_t previous_keep = 0;
  const uint8_t* record = ir_key_table;
  for (uint8_t length; (length = pgm_read_byte(record)) != 0;) {
    const uint8_t alternate_length = pgm_read_byte(record + 1);
    const uint8_t shared = pgm_read_byte(record + 4);
    const uint8_t marks = pgm_read_byte(record + 5);
    const uint8_t* tokens = record + 6;
    previous_keep = match_frame(&walk, record, tokens, length, shared, marks, previous_keep);
    const uint8_t own = length - shared;
    const uint8_t own_bytes = ((marks == NO_MARK ? own : own / 2) + 1) / 2;
    match_frame(&walk, record, tokens + own_bytes, alternate_length, 0, NO_MARK, 0);
    record = even(record, 6 + own_bytes + (alternate_length + 1) / 2);
  }
  record = ir_repeat_table;
  for (uint8_t length; (length = pgm_read_byte(record)) != 0;) {
    match_frame(&walk, 0, record + 1, length, 0, NO_MARK, 0);
    record = even(record, 1 + (length + 1) / 2);
  }
}

/* The silence, in ticks, after which a completed frame is named: longer
 * than the widest space after the leader's could be, so that a longer frame
 * of another remote that begins alike names nothing. A frame of a leader
 * alone is named at once. */
static uint16_t end_wait(void) {
  if (position <= 3) return 0;
  const uint16_t high = token_bound(widest_space, 1);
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
    widest_space = 0;
    return;
  }
  if (!is_mark && position >= 3 && token > widest_space) widest_space = token;
  match(is_mark, token);
  if (position < 255) ++position;
  if (pending != NO_FRAME) pending_wait = end_wait();
}

ir_event ir_decoder_poll(void) {
  uint16_t now;
  uint16_t silence;
  uint8_t waiting;
  uint16_t entry = 0;
  uint8_t lost;
  ATOMIC_BLOCK(ATOMIC_RESTORESTATE) {
    now = TCNT1;
    silence = now - last_edge;
    waiting = queue_head != queue_tail;
    if (waiting) entry = queue[queue_tail];
    lost = queue_lost;
    queue_lost = 0;
  }
  if (lost) {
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
