; The measuring board: times every mark and space that the IR receiver module
; on ICP1 (PB0, Arduino pin 8) sees and sends each as a 16-bit count of 32 us
; on the UART's TXD (PD1), 38400 baud 8N1, two bytes per duration, high byte
; first; every transmission begins with a restart value. See ir_capture.inc
; for the timing and the FIFO, and the README for building and flashing.

.include "chip.inc"
.include "line_protocol.inc"

.cseg
.org 0
	rjmp reset
.org ICP1addr
	rjmp capture_isr
.org OVF1addr
	rjmp overflow_isr

.org INT_VECTORS_SIZE
.include "ir_capture.inc"

reset:
	ldi r24, low(RAMEND)
	out SPL, r24
	ldi r24, high(RAMEND)
	out SPH, r24
	rcall capture_init
	ldi r24, SLEEP_IDLE
	sts IO_SLEEP, r24
	sei

; Sends the FIFO's bytes as the UART takes them, and sleeps while the FIFO
; is empty: every byte comes from the capture interrupt, which wakes it.
send_loop:
	cli
	movw r24, YL
	cp XL, r24
	cpc XH, r25
	brne send_byte
	sei                             ; sleep runs before any interrupt can
	sleep
	rjmp send_loop
send_byte:
	sei
wait_for_uart:
	lds r24, IO_UCSRA
	sbrs r24, BIT_UDRE
	rjmp wait_for_uart
	ld r24, X+
	andi XH, high(FIFO_SIZE - 1)
	ori XH, high(FIFO_START)
	sts IO_UDR, r24
	rjmp send_loop
