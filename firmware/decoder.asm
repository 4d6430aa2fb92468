; The reference decoder: a starting point for firmware that acts on a remote's
; keys. It measures like the measuring board (ir_capture.inc) and gives each
; duration of a transmission its token index by the table in IR_Dump.asm,
; which irdump or irdump-fixtol wrote; it sends each index over the UART as
; one byte (38400 baud 8N1), the restart value's first.
;
; With `debug` defined, the listing Ir_Werte in IR_Dump.asm is the
; transmission that irdump captured. At start the decoder classifies it into
; a reference token sequence; after each transmission it measures it then
; sends MATCHED when the indices were the same, one for one and as many, or
; NOT_MATCHED otherwise, and lights the LED on a match until the next
; transmission starts. So the file alone teaches the decoder one key.
;
; Build it in the folder of IR_Dump.asm (the firmware folder holds the rest):
;   avra -I <firmware folder> -D ATMEGA328P -D F_CPU=16000000 -D debug
;        -o decoder.hex -e decoder.eep.hex -d decoder.obj <firmware folder>/decoder.asm
; (avra would put the last two files beside decoder.asm otherwise).

.include "chip.inc"
.include "line_protocol.inc"

.equ MATCHED = 0xFF
.equ NOT_MATCHED = 0xFE

.cseg
.org 0
	rjmp reset
.org ICP1addr
	rjmp capture_isr
.org OC1Baddr
	rjmp confirm_isr
.org OVF1addr
	rjmp overflow_isr

.org INT_VECTORS_SIZE
.include "IR_Dump.asm"
Ir_Werte_end:
.include "ir_capture.inc"

; Registers of the main program (ir_capture.inc owns the others).
.def position_l = r8            ; the value's place in its transmission,
.def position_h = r9            ; 0 for the restart value
.def receiving = r12            ; not 0: within a transmission
.def matching = r13             ; not 0: the indices so far match the reference
.def listing_l = r14            ; reading Ir_Werte at start
.def listing_h = r15
.def value_l = r22              ; the value being classified
.def value_h = r23
.def token = r24                ; its token index
.def entry = r25                ; an entry of IR_Tab

.ifdef debug
.equ REFERENCE_COUNT = Ir_Werte_end - Ir_Werte
.equ REFERENCE = SRAM_START     ; one token index per listing value
.if REFERENCE + REFERENCE_COUNT > FIFO_START
.error "The listing in IR_Dump.asm is too long for this chip's RAM"
.endif
.endif

reset:
	ldi r24, low(RAMEND)
	out SPL, r24
	ldi r24, high(RAMEND)
	out SPH, r24
	clr receiving
.ifdef debug
	rcall learn_reference
.endif
	rcall capture_init
	sei

decode_loop:
	movw r24, YL
	sub r24, XL
	sbc r25, XH
	andi r25, high(FIFO_SIZE - 1)
	or r24, r25                     ; values are queued whole, two bytes each
	brne take_value
	tst receiving
	breq decode_loop
	; Compare match A: the line has been idle for the restart rule's threshold.
	lds r24, IO_TIFR1
	sbrs r24, OCF1A
	rjmp decode_loop
	rcall end_transmission
	rjmp decode_loop

take_value:
	ld value_h, X+
	andi XH, high(FIFO_SIZE - 1)
	ori XH, high(FIFO_START)
	ld value_l, X+
	andi XH, high(FIFO_SIZE - 1)
	ori XH, high(FIFO_START)
	cpi value_h, RESTART_HIGH_BYTE
	brne value_taken
	; The next transmission can begin before the idle flag was looked at.
	tst receiving
	breq transmission_started
	rcall end_transmission
transmission_started:
	ldi r24, 1
	mov receiving, r24
	mov matching, r24
	clr position_l
	clr position_h
value_taken:
	rcall correct_value
	rcall classify
	rcall send_byte
.ifdef debug
	rcall compare_with_reference
.endif
	ldi r24, 1
	add position_l, r24
	adc position_h, zero
	rjmp decode_loop

; After a transmission: with `debug`, whether it matched the reference.
end_transmission:
	clr receiving
.ifdef debug
	ldi r24, low(REFERENCE_COUNT)
	ldi r25, high(REFERENCE_COUNT)
	cp position_l, r24
	cpc position_h, r25
	breq whole_length
	clr matching
whole_length:
	ldi r24, NOT_MATCHED
	tst matching
	breq send_result
	ldi r24, MATCHED
	sbi PORTB, LED_BIT
send_result:
	rcall send_byte
.endif
	ret

; irdump (whose file has Toleranz) stores every count corrected by its place
; after the restart value: 2 more at an even place, 4 less at an odd one.
; The table's bounds hold for corrected counts, so the measured value gets
; the same correction; irdump-fixtol stores the counts as they come.
correct_value:
.ifdef Toleranz
	sbrc position_l, 0
	rjmp odd_place
	subi value_l, low(-2)
	sbci value_h, high(-2)
	ret
odd_place:
	subi value_l, 4
	sbci value_h, 0
.endif
	ret

; The token index of value_h:value_l by IR_Tab, in `token`:
;   - a value below 256 takes the first of the IR_Low_size low entries that
;     it is below (each is a token's length plus the tolerance);
;   - any other takes the first entry from IR_Low_size to IR_High_size whose
;     token's high byte (the entry minus one) is at least the value's high
;     byte; an entry of 256 reads as 0 in the table and matches every value;
;   - a value that no entry takes gets IR_High_size + 1.
; Cycles: 12 + 9 per low entry passed, or 9 + 10 per high entry passed.
classify:
	ldi ZL, low(IR_Tab * 2)
	ldi ZH, high(IR_Tab * 2)
	clr token
	tst value_h
	brne skip_low_entries
low_entries:
	cpi token, IR_Low_size
	breq high_entries
	lpm entry, Z+
	inc token
	cp value_l, entry
	brsh low_entries
	dec token
	ret
skip_low_entries:
	ldi token, IR_Low_size
	subi ZL, low(-IR_Low_size)
	sbci ZH, high(-IR_Low_size)
high_entries:
	lpm entry, Z+
	dec entry
	cp entry, value_h
	brsh classified
	inc token
	cpi token, IR_High_size + 1
	brne high_entries
classified:
	ret

send_byte:
	lds r25, IO_UCSRA
	sbrs r25, BIT_UDRE
	rjmp send_byte
	sts IO_UDR, r24
	ret

.ifdef debug
; Classifies every value of Ir_Werte into the reference, before the capture
; runs (X is free until capture_init).
learn_reference:
	ldi r24, low(Ir_Werte * 2)
	mov listing_l, r24
	ldi r24, high(Ir_Werte * 2)
	mov listing_h, r24
	ldi XL, low(REFERENCE)
	ldi XH, high(REFERENCE)
learn_next:
	cpi XL, low(REFERENCE + REFERENCE_COUNT)
	ldi r24, high(REFERENCE + REFERENCE_COUNT)
	cpc XH, r24
	breq learned
	movw ZL, listing_l
	lpm value_l, Z+                 ; .dw keeps the low byte first
	lpm value_h, Z+
	movw listing_l, ZL
	rcall classify
	st X+, token
	rjmp learn_next
learned:
	ret

; Clears `matching` unless the reference holds `token` at this place.
compare_with_reference:
	ldi value_l, low(REFERENCE_COUNT)
	ldi value_h, high(REFERENCE_COUNT)
	cp position_l, value_l
	cpc position_h, value_h
	brsh mismatch
	movw ZL, position_l
	subi ZL, low(-REFERENCE)
	sbci ZH, high(-REFERENCE)
	ld entry, Z
	cp entry, token
	breq compared
mismatch:
	clr matching
compared:
	ret
.endif
