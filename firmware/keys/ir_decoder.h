/* The key decoder for avr-gcc: it measures the IR receiver on ICP1 (PB0)
 * with Timer1, as irdump's measuring board does, and names the keys of the
 * remote in the user's ir_keys.h.
 *
 * Call ir_decoder_init() with interrupts off, then sei(), then call
 * ir_decoder_poll() over and over (at least every half second): it returns
 * one event at a time. The decoder owns Timer1 and its capture and overflow
 * interrupts; build with -DF_CPU=8000000 or 16000000. */
#ifndef IR_DECODER_H
#define IR_DECODER_H

#include <stdint.h>

enum ir_event_kind {
  IR_NONE = 0,    /* nothing happened */
  IR_PRESSED = 1, /* a key's frame came: a new press */
  IR_HELD = 2,    /* the held key's repeat frame, or its frame again */
  IR_RELEASED = 3 /* no frame of the held key within the repeat gap */
};

typedef struct {
  uint8_t kind; /* an ir_event_kind */
  uint8_t key;  /* the key's index, IR_KEY_... in ir_keys.h */
} ir_event;

void ir_decoder_init(void);
ir_event ir_decoder_poll(void);

#endif
